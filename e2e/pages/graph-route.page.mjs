// Page test of the ride graph and the route views in headless Chromium: loads the built page at
// /hud with a stand-in host bridge, feeds recorded snapshots, checks where the bottom band, the
// graph, the profile and the map sit and what they hold, and saves screenshots of each.
//
//   node e2e/pages/graph-route.page.mjs [screenshot folder]    (default: artifacts/graph-route)
//
import { mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import { pageChecks } from "./checks.mjs";
import { fakeHost, sendEvent } from "./fakeHost.mjs";
import { root, withServedPage } from "./pageServer.mjs";
import { at, snapshots } from "./graph-route-snapshots.mjs";

const shots = resolve(process.argv[2] ?? join(root, "artifacts", "graph-route"));
const VIEWPORT = { width: 1280, height: 800 };

/** A busy desktop behind the transparent page, so the dark band's job shows. */
function backdrop() {
  const el = document.body.appendChild(document.createElement("div"));
  el.style.cssText =
    "position:fixed;inset:0;z-index:-1;background:linear-gradient(160deg,#8fb3d9 0,#dfe8f1 45%,#6d8f5b 46%,#2f4a2a 100%)";
}

const { check, watch, finish } = pageChecks("graph-route");

/** Where an element sits, measured from the window's edges. */
function box(page, selector) {
  return page.evaluate((sel) => {
    const el = document.querySelector(sel);
    if (!el) return null;
    const r = el.getBoundingClientRect();
    return { left: r.left, right: innerWidth - r.right, bottom: innerHeight - r.bottom, width: r.width, height: r.height };
  }, selector);
}

const route = snapshots.route.routePlan;
const summitMeters = Math.max(...route.points.map((p) => p.ele));

/** The map's scale bar, from its bounding box: the longest round distance within 80 px across. */
function expectedScale(units) {
  const { minLat, maxLat, minLon, maxLon } = route.boundingBox;
  const metersPerPixel = ((maxLon - minLon) * 111320 * Math.cos(((minLat + maxLat) / 2) * (Math.PI / 180))) / 366;
  const [big, bigName, small, smallName, smallBelow] =
    units === "imperial" ? [1609.344, "MI", 0.3048, "FT", 0.1] : [1000, "KM", 1, "M", 1];
  const nice = (unitsPerPx) => {
    const most = unitsPerPx * 80;
    const power = 10 ** Math.floor(Math.log10(most));
    return [5, 2, 1].find((n) => n * power <= most) * power;
  };
  const inBig = nice(metersPerPixel / big);
  const [value, unit, meters] =
    inBig >= smallBelow ? [inBig, bigName, inBig * big] : [nice(metersPerPixel / small), smallName, nice(metersPerPixel / small) * small];
  return `${Number(value.toPrecision(6))} ${unit}, ${Math.round(meters / metersPerPixel)} px`;
}

/** What the route views say of distances and elevations. */
function routeScales(page) {
  return page.evaluate(() => {
    const tile = [...document.querySelectorAll("*")].find((e) => e.textContent === "Distance")?.parentElement;
    const bar = document.querySelector('[data-part="scale-bar"]');
    const xs = bar?.querySelector("polyline").getAttribute("points").split(" ").map((p) => Number(p.split(",")[0])) ?? [];
    return {
      distance: tile?.textContent.match(/[\d.]+\/[\d.]+/)?.[0],
      distanceUnit: tile?.textContent.match(/(KM|MI)$/i)?.[0].toUpperCase(),
      labels: [...document.querySelectorAll('[data-part="distance-label"]')].map((e) => e.textContent).join(),
      summit: document.querySelector('[data-part="summit-elevation"]')?.textContent,
      scale: `${bar?.textContent}, ${Math.round(Math.max(...xs) - Math.min(...xs))} px`,
    };
  });
}

const count = (page, selector) => page.evaluate((sel) => document.querySelectorAll(sel).length, selector);
const texts = (page, selector) => page.evaluate((sel) => [...document.querySelectorAll(sel)].map((e) => e.textContent), selector);

async function scene(page, name) {
  await page.reload();
  await page.waitForSelector('[data-view="hud"]');
  await page.evaluate(() => document.fonts.ready);
  await page.evaluate(backdrop);
  await sendEvent(page, "ride-data", snapshots[name]);
}

async function main() {
  mkdirSync(shots, { recursive: true });
  await withServedPage("graph", async (browser, origin) => {
    const page = await browser.newPage({ viewport: VIEWPORT });
    watch(page);
    await page.clock.setFixedTime(at);
    await page.addInitScript(fakeHost, { label: "hud" });
    await page.goto(`${origin}/hud`);

    // A structured workout: zone-coloured current block, ghosts, traces broken at a gap.
    await scene(page, "workout");
    await page.waitForSelector("svg#ride-graph");
    const graph = await box(page, "svg#ride-graph");
    check("graph spans the width", graph?.width, VIEWPORT.width);
    check("graph is 120 px high on the bottom edge", [graph?.height, graph?.bottom].join(), "120,0");
    check("graph band is 200 px high", (await box(page, '[data-testid="ride-graph-band"]'))?.height, 200);
    check("threshold block is orange", await page.evaluate(() => getComputedStyle(document.querySelector('[data-part="current"]')).fill), "rgb(249, 115, 22)");
    check("one ghost alive", await page.evaluate(() => document.querySelectorAll('[data-part="ghosts"] path')[0]?.getAttribute("d").split("M").length - 1), 1);
    check("power trace broken at the gap", await count(page, '[data-part="power-trace"]'), 2);
    check("minute labels", await texts(page, "#ride-graph text"), (t) => t.join() === "FTP,0,10,20,30,40");
    check("axis labels in the mono face at 12 px", await page.evaluate(() => getComputedStyle(document.querySelector("#ride-graph text")).fontSize), "12px");
    await page.screenshot({ path: join(shots, "graph-workout.png") });

    // A plan with voice intervals: merged plan, voice block, energy block growing and pulsing.
    await scene(page, "voice");
    await page.waitForSelector('[data-part="overlay-kj-live"]');
    check("voice block drawn", await count(page, '[data-part="overlay-voice"]'), 1);
    check("live energy block pulses", await page.evaluate(() => document.querySelector('[data-part="overlay-kj-live"]').classList.contains("kj-pulse")), true);
    await page.evaluate(() => document.getAnimations().forEach((a) => a.pause()));
    await page.screenshot({ path: join(shots, "graph-voice-energy.png") });

    // A heart-rate interval: no plan, the band and a solid heart-rate trace.
    await scene(page, "heartRate");
    await page.waitForSelector('[data-part="heart-rate-band"]');
    check("no plan blocks", await count(page, '[data-part="plan"], [data-part="current"]'), 0);
    check("solid heart-rate trace", await page.evaluate(() => document.querySelector('[data-part="heart-rate-trace"]')?.getAttribute("stroke-dasharray")), null);
    await page.screenshot({ path: join(shots, "graph-heart-rate.png") });

    // A base ride at minute 10: the hour around now, the now line in the middle.
    await scene(page, "baseRide");
    await page.waitForSelector('[data-part="now-line"]', { state: "attached" });
    check("now line in the middle", await page.evaluate(() => document.querySelector('[data-part="now-line"]').getAttribute("x1")), String(VIEWPORT.width / 2 + 0.5));
    check("labels from 0 a third across", await texts(page, "#ride-graph text"), (t) => t.join() === "FTP,0,10,20,30");
    await page.screenshot({ path: join(shots, "graph-base-ride.png") });

    // A route ride: the column with the segment panel, the map and the profile.
    await scene(page, "route");
    await page.waitForSelector('[data-testid="route-map"]');
    check("no ride graph in a route ride", await count(page, "#ride-graph"), 0);
    const map = await box(page, '[data-testid="route-map"]');
    check("map 390 × 300, 32 px from the right, 240 px from the bottom", [map?.width, map?.height, map?.right, map?.bottom].join(), "390,300,32,240");
    check("five arrows for 420 points", await count(page, '[data-part="arrow"]'), 5);
    check("kilometre labels", await page.evaluate(() => [...document.querySelectorAll('[data-testid="elevation-profile"] span')].map((e) => e.textContent).join()), "5,10,15,20,25,30,35,40");
    check("segment labels", await texts(page, '[data-part="segment-box"] text'), (t) => t.join() === "VALLEY…,COL DE LA FORCLAZ SUMMIT,KICKER");
    const panel = await box(page, '[data-testid="segment-panel"]');
    check("segment panel at most 240 px", panel?.width, (w) => w > 0 && w <= 240);
    check("segment name scrolls", await count(page, '[data-marquee="scrolling"]'), 1);
    // Where the name is drawn (not what its style asks for): the left edge of its first copy.
    const nameLeft = () =>
      page.evaluate(() => document.querySelector('[data-marquee="scrolling"] > span:last-child > span')?.getBoundingClientRect().left);
    // The name steps with the HUD clock's ticks, once a second; the page's time is fixed, so move it on.
    const lefts = [await nameLeft()];
    for (const step of [1, 2]) {
      await page.clock.setFixedTime(at + step * 1000);
      await page.waitForTimeout(1100);
      lefts.push(await nameLeft());
    }
    check("segment name drawn further left at each of two steps", lefts, ([a, b, c]) => b < a - 1 && c < b - 1);
    check("gradient reads 6.2%", await page.evaluate(() => document.body.textContent.includes("6.2%")), true);
    check("distance reads 19.4/42.0", await page.evaluate(() => document.body.textContent.includes("19.4/42.0")), true);
    const metric = await routeScales(page);
    check("metric: distance in KM", metric.distanceUnit, "KM");
    check("metric: summit in metres", metric.summit, `${Math.round(summitMeters)} M`);
    check("metric: map scale in kilometres or metres", metric.scale, expectedScale("metric"));
    await page.screenshot({ path: join(shots, "route-ride.png") });

    // The rider picks imperial in the settings window mid-ride: the same page redraws at once.
    await page.evaluate(() => (window.__notReloaded = true));
    await sendEvent(page, "hud-units-change", { units: "imperial" });
    await page.waitForFunction(() => document.body.textContent.includes("12.1/26.1"));
    const imperial = await routeScales(page);
    check("imperial: distance reads 12.1/26.1 MI", [imperial.distance, imperial.distanceUnit].join(" "), "12.1/26.1 MI");
    check("imperial: profile labelled in whole miles", imperial.labels, "5,10,15,20,25");
    check("imperial: summit in feet", imperial.summit, `${Math.round(summitMeters / 0.3048)} FT`);
    check("imperial: map scale in miles or feet", imperial.scale, expectedScale("imperial"));
    check("imperial: the gradient stays in percent", await page.evaluate(() => document.body.textContent.includes("6.2%")), true);
    check("applied without a reload", await page.evaluate(() => window.__notReloaded === true), true);
    await page.screenshot({ path: join(shots, "route-ride-imperial.png") });
  });
  finish(`all checks passed; screenshots in ${shots}`);
}

await main();
