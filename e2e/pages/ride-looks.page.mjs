// Page test of what a rider sees on three rides (steady power, an energy-target interval, a route
// ride whose segment name scrolls), compared pixel by pixel with reference pictures kept next to
// this file. The page's clock is paused and moved by hand, so each moment is the same in every
// run: right after a snapshot, and one and two seconds on. Animations driven by CSS are held at
// a fixed point of their cycle.
//
//   node e2e/pages/ride-looks.page.mjs [screenshot folder]   compare (default: artifacts/ride-looks)
//   node e2e/pages/ride-looks.page.mjs --update              write the references from this build
//
import { mkdirSync, readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { snapshots as graphRides, at } from "./graph-route-snapshots.mjs";
import { snapshots as hudRides } from "./hudSnapshots.mjs";
import { pageChecks } from "./checks.mjs";
import { fakeHost, sendEvent } from "./fakeHost.mjs";
import { root, withServedPage } from "./pageServer.mjs";
import { differingPixels } from "./screenshots.mjs";

const update = process.argv[2] === "--update";
const references = join(root, "e2e", "pages", "ride-looks");
const shots = resolve(update ? references : process.argv[2] ?? join(root, "artifacts", "ride-looks"));
const VIEWPORT = { width: 1280, height: 800 };
/** A pixel differs when one of its channels is further off than this (of 255)… */
const CHANNEL_TOLERANCE = 24;
/** …and a picture matches while at most this many pixels differ (antialiasing of moved text). */
const MAX_DIFFERING = 400;

// Each ride: its snapshot and the moments pictured, as ms after the snapshot and the point of
// each CSS animation's cycle to hold (0 = start, 0.5 = half-way).
const rides = [
  { name: "steady", snapshot: hudRides.workout, moments: [[0, 0], [2000, 0]] },
  { name: "energy", snapshot: graphRides.voice, moments: [[0, 0], [1000, 0.5], [2000, 0]] },
  { name: "route", snapshot: graphRides.route, moments: [[0, 0], [1000, 0], [2000, 0]] },
];

/** A patterned desktop behind the transparent page. */
function backdrop() {
  const el = document.body.appendChild(document.createElement("div"));
  el.style.cssText = "position:fixed;inset:0;z-index:-1;"
    + "background:repeating-linear-gradient(45deg,#d8dee9 0 18px,#4c566a 18px 36px),#888";
}

/** Redraws each trace as one polyline of all its pieces' points. */
function joinTracePieces() {
  for (const trace of document.querySelectorAll('[data-part$="-trace"]')) {
    const pieces = [...trace.querySelectorAll("polyline")];
    const points = pieces.flatMap((p, k) => p.getAttribute("points").split(" ").slice(k === 0 ? 0 : 1));
    pieces.slice(1).forEach((p) => p.remove());
    pieces[0].setAttribute("points", points.join(" "));
    pieces[0].removeAttribute("stroke-dashoffset");
  }
}

/** Holds every CSS animation at `point` of its cycle. */
function holdAnimations(point) {
  for (const a of document.getAnimations()) {
    a.pause();
    a.currentTime = Number(a.effect.getComputedTiming().duration) * point;
  }
}

async function main() {
  const { failures, watch, log, finish } = pageChecks("ride-looks");
  mkdirSync(shots, { recursive: true });
  await withServedPage("ride-looks", async (browser, origin) => {
    for (const ride of rides) {
      const page = await browser.newPage({ viewport: VIEWPORT });
      watch(page, `${ride.name}: `);
      await page.clock.install({ time: at });
      await page.clock.pauseAt(at + 1000);
      await page.addInitScript(fakeHost, { label: "hud" });
      await page.goto(`${origin}/hud`);
      await page.waitForSelector('[data-view="hud"]');
      await page.evaluate(() => document.fonts.ready);
      await page.evaluate(backdrop);
      await sendEvent(page, "ride-data", ride.snapshot);
      await page.evaluate(() => document.fonts.ready);
      let clock = 0;
      for (const [ms, point] of ride.moments) {
        await page.clock.runFor(ms - clock);
        clock = ms;
        await page.evaluate(holdAnimations, point);
        const name = `${ride.name}-${ms}ms.png`;
        const shot = await page.screenshot({ path: join(shots, name) });
        if (update) continue;
        const differing = await differingPixels(page, shot, readFileSync(join(references, name)), CHANNEL_TOLERANCE);
        if (differing > MAX_DIFFERING) failures.push(`${name}: ${differing} pixels differ from the reference`);
        else log(`${name}: ${differing} pixels differ (at most ${MAX_DIFFERING})`);
      }
      // The traces are drawn in pieces so that a new point redraws only the last one; drawn as
      // one line each, they must look the same.
      const pieces = await page.evaluate(() => document.querySelectorAll('[data-part$="-trace"] > polyline').length);
      const lines = await page.evaluate(() => document.querySelectorAll('[data-part$="-trace"]').length);
      if (pieces > lines && !update) {
        const inPieces = await page.screenshot();
        await page.evaluate(joinTracePieces);
        const whole = await page.screenshot();
        const differing = await differingPixels(page, inPieces, whole, CHANNEL_TOLERANCE);
        if (differing > 0) failures.push(`${ride.name}: traces in ${pieces} pieces differ from whole lines in ${differing} pixels`);
        else log(`${ride.name}: ${lines} traces in ${pieces} pieces look as whole lines`);
      }
      await page.close();
    }
  });
  finish(update ? `references written to ${references}` : `all pictures match; screenshots in ${shots}`);
}

await main();
