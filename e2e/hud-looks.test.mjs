// What the real HUD window draws for three rides (steady power, an energy-target interval, a
// route ride), over a patterned desktop, compared pixel by pixel with reference pictures kept in
// e2e/hud-looks. The rides come from the page tests' snapshots, sent to the HUD through the test
// bridge as the settings page's engine sends them, and sent again every 300 ms with the ride's
// clocks a quarter of a second on and back: each is a new sample, which restarts the HUD's clocks,
// showing the same whole seconds, so the clocks hold still and every picture is of the same
// moment. This is the web engine's own drawing, in the mode the application uses.
//
//   ORVANE_UPDATE_LOOKS=1 node --test e2e/hud-looks.test.mjs   rewrite the references from this build
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { copyFileSync, existsSync, mkdirSync } from "node:fs";
import { join } from "node:path";
import { patternedDesktop } from "./desktop.mjs";
import { artifacts, privateDesktop, root, startApp, stopAll, testBridgeBinary } from "./harness.mjs";
import { snapshots as graphRides } from "./pages/graph-route-snapshots.mjs";
import { snapshots as hudRides } from "./pages/hudSnapshots.mjs";
import { testBridgeCall, waitForTray } from "./tray.mjs";
import { findWindows, screenshot, sleep, unmap, waitFor, windowInfo } from "./x11.mjs";

const references = join(root, "e2e", "hud-looks");
const shots = join(artifacts, "hud-looks");
const update = process.env.ORVANE_UPDATE_LOOKS === "1";
/** A pixel differs when a channel is further off than this share of its range… */
const CHANNEL_FUZZ = "10%";
/** …and a picture matches while at most this many pixels differ (antialiasing of glyph edges). */
const MAX_DIFFERING = 400;

// The route ride with a segment name that fits its panel, so no scrolling moves it between pictures.
const route = structuredClone(graphRides.route);
route.trainerData.segmentName = "Forclaz";
const rides = { steady: hudRides.workout, energy: graphRides.voice, route };

const desktop = privateDesktop();
let app, backdrop;

before(async () => {
  mkdirSync(shots, { recursive: true });
  if (update) mkdirSync(references, { recursive: true });
  backdrop = await patternedDesktop(desktop.home, desktop.env);
  app = startApp({ ...desktop.env, ORVANE_TEST_BRIDGE: "1", ORVANE_DEBUG_PAGES: "1" }, [], testBridgeBinary);
  await waitForTray(desktop.env);
  await waitFor("the settings page's engine", () => app.log.includes("[bridge] settings: "), 60000);
  // The settings window opens for a rider not signed in; it would cover the HUD's middle.
  const settings = await waitFor("the settings window", () => findWindows("Orvane — Settings")[0]);
  unmap(settings);
  testBridgeCall({ window: "settings", cmd: "show_hud", args: {} }, desktop.env);
  await waitFor("the HUD window", () => {
    const [id] = findWindows("Orvane HUD");
    return id && windowInfo(id).mapState === "IsViewable";
  });
});

after(async () => {
  await stopAll();
  backdrop?.kill();
  desktop.remove();
});

/** The same moment of the ride as a new sample: its clocks a quarter of a second on. */
function quarterOn(snapshot) {
  const next = structuredClone(snapshot);
  const td = next.trainerData;
  for (const key of ["elapsedSeconds", "intervalElapsedSeconds"]) if (td[key] != null) td[key] += 0.25;
  if (td.intervalRemainingSeconds != null) td.intervalRemainingSeconds -= 0.25;
  return next;
}

/** Holds `snapshot` on the HUD for `ms`, sending it again every 300 ms as a new sample. */
async function hold(snapshot, ms) {
  const samples = [snapshot, quarterOn(snapshot)];
  for (let i = 0, end = Date.now() + ms; Date.now() < end; i++, await sleep(300)) {
    const payload = samples[i % 2];
    testBridgeCall({ window: "settings", cmd: "plugin:event|emit_to", args: { target: "hud", event: "ride-data", payload } }, desktop.env);
  }
}

/** Pixels further off than the fuzz between two pictures (ImageMagick's compare). */
function differing(a, b) {
  const result = spawnSync("compare", ["-metric", "AE", "-fuzz", CHANNEL_FUZZ, a, b, "null:"], { encoding: "utf8" });
  return Number(result.stderr.trim().split(/\s/)[0]);
}

for (const [name, snapshot] of Object.entries(rides)) {
  test(`the HUD draws the ${name} ride as its reference picture`, async () => {
    const picture = join(shots, `${name}.png`);
    // A second of the ride held first: what the first snapshot starts (a region's entrance) settles.
    await hold(snapshot, 1500);
    const holding = hold(snapshot, 1200);
    await sleep(600);
    screenshot(picture);
    await holding;
    const reference = join(references, `${name}.png`);
    if (update) return copyFileSync(picture, reference);
    assert.ok(existsSync(reference), `no reference picture ${reference} (ORVANE_UPDATE_LOOKS=1 writes it)`);
    const count = differing(picture, reference);
    assert.ok(count <= MAX_DIFFERING, `${count} pixels differ from ${reference} (see ${picture})`);
  });
}
