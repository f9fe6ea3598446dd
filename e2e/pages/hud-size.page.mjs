// Page test of the HUD's sizes in headless Chromium: loads the built page at /hud with a stand-in
// host bridge whose store holds a size, feeds a workout, a heart-rate and a route ride on a 1920 × 1080 and
// a 1280 × 800 screen, and checks at each size that the groups stay inside the screen, 32 px from
// its edges, and clear of each other; then changes the size mid-ride as the tray does.
//
//   node e2e/pages/hud-size.page.mjs [screenshot folder]    (default: artifacts/hud-size)
//
import { mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import { pageChecks } from "./checks.mjs";
import { fakeHost, sendEvent } from "./fakeHost.mjs";
import { root, withServedPage } from "./pageServer.mjs";
import { at, snapshots as graphRoute } from "./graph-route-snapshots.mjs";
import { snapshots as hud } from "./hudSnapshots.mjs";

const shots = resolve(process.argv[2] ?? join(root, "artifacts", "hud-size"));
const SCREENS = [
  { width: 1920, height: 1080 },
  { width: 1280, height: 800 },
];
const SIZES = [100, 125, 150, 200];
const RIDES = { workout: hud.workout, "heart-rate": hud.heartRate, route: graphRoute.route };
/** What each ride draws besides the four corner groups. */
const DRAWS = { workout: ["messages", "graph"], "heart-rate": ["graph"], route: ["profile"] };
const PREFS_FILE = "hud-prefs.json";

const { check, watch, finish, failures } = pageChecks("hud-size");

/** The size the page finds stored from its next load on; null for none. */
const storeSize = (page, size) =>
  page.addInitScript(([file, s]) => (window.__ORVANE__.files[file] = { hudSize: s }), [PREFS_FILE, size]);

/**
 * The boxes the HUD draws, by name: each group of the overlay that holds anything, the route map
 * and what the bottom band draws (the ride graph or the profile, without the band's soft shade).
 */
function groupBoxes() {
  const named = {
    "top-left": '[data-testid="hud-overlay"] > .hud-zoom:nth-child(1)',
    "top-right": '[data-testid="hud-overlay"] > .hud-zoom:nth-child(2)',
    "bottom-left": '[data-testid="hud-overlay"] > .hud-zoom:nth-child(3)',
    "bottom-right": '[data-testid="hud-overlay"] > .hud-zoom:nth-child(4)',
    messages: '[data-testid="hud-overlay"] > .hud-zoom:nth-child(5)',
    "route map": '[data-testid="route-map"]',
    graph: "svg#ride-graph",
    profile: '[data-testid="elevation-profile"] > div.absolute > svg',
  };
  const boxes = {};
  for (const [name, selector] of Object.entries(named)) {
    const r = document.querySelector(selector)?.getBoundingClientRect();
    if (r && r.width > 0 && r.height > 0) boxes[name] = { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
  }
  return boxes;
}

const overlap = (a, b) => Math.min(a.right, b.right) - Math.max(a.left, b.left) > 0.5 && Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 0.5;
const near = (a, b) => Math.abs(a - b) <= 0.5;

/** Every box inside the screen and clear of every other; the corner groups 32 px from their edges. */
function checkBoxes(where, boxes, screen) {
  for (const [name, b] of Object.entries(boxes))
    check(`${where}: ${name} inside the screen`, b, (x) => x.left >= -0.5 && x.top >= -0.5 && x.right <= screen.width + 0.5 && x.bottom <= screen.height + 0.5);
  const names = Object.keys(boxes);
  for (let i = 0; i < names.length; i++)
    for (let j = i + 1; j < names.length; j++)
      check(`${where}: ${names[i]} and ${names[j]} apart`, overlap(boxes[names[i]], boxes[names[j]]), false);
  const edges = {
    "top-left": (b) => near(b.left, 32) && near(b.top, 32),
    "top-right": (b) => near(screen.width - b.right, 32) && near(b.top, 32),
    "bottom-left": (b) => near(b.left, 32),
    "bottom-right": (b) => near(screen.width - b.right, 32),
    "route map": (b) => near(screen.width - b.right, 32),
  };
  for (const [name, at32] of Object.entries(edges))
    if (boxes[name]) check(`${where}: ${name} 32 px from its edges`, boxes[name], at32);
}

async function ride(page, snapshot) {
  await sendEvent(page, "ride-data", snapshot);
  await page.waitForFunction(() => document.querySelector('[data-testid="hud-overlay"]')?.textContent.length > 0);
}

/**
 * Waits until the page shows `size`, fitted to the screen, and its measured views and groups have
 * stayed put for five frames; a page that keeps moving them for 10 s fails the run.
 */
async function settled(page, size) {
  await page.waitForSelector(`[data-view="hud"][data-hud-size="${size}"]`);
  await page.evaluate(() => document.fonts.ready);
  const moving = await page.evaluate(
    () =>
      new Promise((done) => {
        const look = () =>
          [
            document.querySelector("[data-view=hud]").getAttribute("style"),
            ...[...document.querySelectorAll("svg")].map((s) => s.getAttribute("width")),
            ...[...document.querySelectorAll("[data-hud-group]")].map((g) => JSON.stringify(g.getBoundingClientRect())),
          ].join();
        // The fitted scale can settle in steps a tenth of a second apart (each step measures the
        // groups at the scale before): settled is five unchanged frames over at least 400 ms.
        const start = performance.now();
        const seen = [];
        let last = look();
        let still = 0;
        let changedAt = start;
        const frame = () => {
          const now = look();
          if (now !== last && seen.length < 4) seen.push(now);
          if (now !== last) changedAt = performance.now();
          still = now === last ? still + 1 : 0;
          last = now;
          if (still >= 5 && performance.now() - changedAt >= 400) done(null);
          else if (performance.now() - start > 10000) done(seen);
          else requestAnimationFrame(frame);
        };
        requestAnimationFrame(frame);
      }),
  );
  if (moving) failures.push(`at ${size} %: the HUD kept changing for 10 s; the looks it took:\n    ${moving.join("\n    ")}`);
}

/** The factor the groups are drawn at. */
const drawnScale = (page) => page.evaluate(() => Number(getComputedStyle(document.querySelector("[data-view=hud]")).getPropertyValue("--hud-scale")));

async function main() {
  mkdirSync(shots, { recursive: true });
  await withServedPage("hud-size", async (browser, origin) => {
    const url = `${origin}/hud`;
    for (const screen of SCREENS) {
      const page = await browser.newPage({ viewport: screen });
      watch(page);
      await page.clock.setFixedTime(at);
      await page.addInitScript(fakeHost, { label: "hud" });
      const screenName = `${screen.width}x${screen.height}`;

      // Each size as stored, with each ride.
      for (const size of SIZES) {
        for (const [rideName, snapshot] of Object.entries(RIDES)) {
          await storeSize(page, size);
          await page.goto(url);
          await ride(page, snapshot);
          await settled(page, size);
          const boxes = await page.evaluate(groupBoxes);
          const where = `${screenName} ${rideName} at ${size} %`;
          if (process.env.HUD_SIZE_REPORT) console.log(where, JSON.stringify(boxes));
          checkBoxes(where, boxes, screen);
          const scale = await drawnScale(page);
          // The chosen size as far as the screen holds it, never below the designed size.
          check(`${where}: drawn at most at the chosen size`, scale, (f) => f >= 1 && f <= size / 100 + 1e-9);
          if (screen.height === 1080 && size <= 150) check(`${where}: drawn at the chosen size`, scale, size / 100);
          const expected = ["top-left", "top-right", "bottom-left", "bottom-right", ...DRAWS[rideName]];
          check(`${where}: the ride's groups drawn`, expected.filter((n) => !boxes[n]), (missing) => missing.length === 0);
          await page.screenshot({ path: join(shots, `${rideName}-${size}-${screenName}.png`) });
        }
      }

      // Mid-ride, as the tray sends it: the size applies at once, the ride stays, no reload.
      await storeSize(page, null);
      await page.goto(url);
      await page.evaluate(() => (window.__sameDocument = true));
      await ride(page, RIDES.workout);
      await settled(page, 100);
      const before = await page.evaluate(groupBoxes);
      await sendEvent(page, "hud-size-change", { percent: 150 });
      await settled(page, 150);
      const after = await page.evaluate(groupBoxes);
      check(`${screenName}: no reload`, await page.evaluate(() => window.__sameDocument), true);
      check(`${screenName}: the ride still shows`, await page.evaluate(() => document.body.textContent.includes("Time Elapsed")), true);
      const width = (b) => b.right - b.left;
      const grown = await drawnScale(page);
      if (screen.height === 1080) check(`${screenName}: drawn at 150 %`, grown, 1.5);
      check(`${screenName}: tiles grow with the size`, width(after["top-right"]) / width(before["top-right"]), (r) => grown > 1.4 && Math.abs(r - grown) < 0.02);
      check(`${screenName}: the graph band grows with the size`, (after.graph.bottom - after.graph.top) / (before.graph.bottom - before.graph.top), (r) => Math.abs(r - grown) < 0.02);
      check(`${screenName}: the graph still spans the screen`, width(after.graph), (w) => near(w, screen.width));
      check(`${screenName}: the size is stored`, await page.evaluate(() => window.__ORVANE__.calls("plugin:store|set").map((a) => [a.key, a.value])), (s) => JSON.stringify(s) === '[["hudSize",150]]');
      await sendEvent(page, "hud-size-change", { percent: 175 });
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(r)));
      check(`${screenName}: an unknown size is ignored`, await page.evaluate(() => document.querySelector("[data-view=hud]").dataset.hudSize), "150");
      await page.close();
    }
  });
  finish(`all checks passed; screenshots in ${shots}`);
}

await main();
