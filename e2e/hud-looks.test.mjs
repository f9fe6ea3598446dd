// What the real HUD window draws for three rides (steady power, an energy-target interval, a
// route ride), over a patterned desktop, compared pixel by pixel with reference pictures kept in
// e2e/hud-looks. The rides come from the page tests' snapshots, sent to the HUD through the test
// bridge as the settings page's engine sends them, paused: a paused ride is drawn as a running one
// but its clocks hold, so however long a busy machine takes, the picture settles on the moment of
// the snapshot. This is the web engine's own drawing, in the mode the application uses.
//
//   ORVANE_UPDATE_LOOKS=1 node --test e2e/hud-looks.test.mjs   rewrite the references from this build
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { copyFileSync, existsSync, mkdirSync, renameSync, rmSync } from "node:fs";
import { join } from "node:path";
import { patternedDesktop } from "./desktop.mjs";
import { artifacts, privateDesktop, root, startApp, stopAll, testBridgeBinary } from "./harness.mjs";
import { snapshots as graphRides } from "./pages/graph-route-snapshots.mjs";
import { snapshots as hudRides } from "./pages/hudSnapshots.mjs";
import { testBridgeCall, waitForTray } from "./tray.mjs";
import { differingPixels, findWindows, screenshot, sleep, unmap, waitFor, windowInfo } from "./x11.mjs";

const references = join(root, "e2e", "hud-looks");
const shots = join(artifacts, "hud-looks");
const update = process.env.ORVANE_UPDATE_LOOKS === "1";
/** A pixel differs when a channel is further off than this share of its range… */
const CHANNEL_FUZZ = "10%";
/** …and a picture matches while at most this many pixels differ (antialiasing of glyph edges). */
const MAX_DIFFERING = 400;

// The rides paused and without their messages (each shows for 30 s from its arrival), and the
// route ride with a segment name that fits its panel, so no scrolling moves it between pictures.
const quiet = (snapshot) => ({ ...structuredClone(snapshot), rideState: "paused", events: [] });
const route = quiet(graphRides.route);
route.trainerData.segmentName = "Forclaz";
const rides = { steady: quiet(hudRides.workout), energy: quiet(graphRides.voice), route };
// The top-right group (power and its target), drawn on every ride.
const TOP_RIGHT = { x: 1500, y: 30, width: 390, height: 70 };

const desktop = privateDesktop();
const desktopPicture = join(shots, "desktop.png");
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
  await waitFor("the desktop where the settings window was", () => findWindows("Orvane — Settings").every((id) =>
    windowInfo(id).mapState !== "IsViewable"));
  await sleep(500);
  screenshot(desktopPicture);
  testBridgeCall({ window: "settings", cmd: "show_hud", args: {} }, desktop.env);
  await waitFor("the HUD window", () => {
    const [id] = findWindows("Orvane HUD");
    return id && windowInfo(id).mapState === "IsViewable";
  });
});

after(async () => {
  await stopAll();
  backdrop?.kill();
  await desktop.remove();
});

/**
 * Sends `snapshot` to the HUD every 300 ms until two pictures of the screen 700 ms apart are the
 * same and show the ride (a busy machine draws late), and leaves the last at `path`.
 */
async function settledPicture(snapshot, path) {
  let sending = true;
  const sender = (async () => {
    for (; sending; await sleep(300)) {
      const payload = snapshot;
      testBridgeCall({ window: "settings", cmd: "plugin:event|emit_to", args: { target: "hud", event: "ride-data", payload } }, desktop.env);
    }
  })();
  try {
    const previous = `${path}.previous.png`;
    for (const end = Date.now() + 60000; ; ) {
      await sleep(700);
      if (existsSync(path)) renameSync(path, previous);
      screenshot(path);
      const drawn = differingPixels(desktopPicture, path, TOP_RIGHT) > 500;
      if (drawn && existsSync(previous) && differing(previous, path) === 0) return;
      if (Date.now() > end) throw new Error(`the HUD did not settle on one picture in 60 s (see ${path})`);
    }
  } finally {
    sending = false;
    await sender;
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
    rmSync(picture, { force: true });
    await settledPicture(snapshot, picture);
    const reference = join(references, `${name}.png`);
    if (update) return copyFileSync(picture, reference);
    assert.ok(existsSync(reference), `no reference picture ${reference} (ORVANE_UPDATE_LOOKS=1 writes it)`);
    const count = differing(picture, reference);
    assert.ok(count <= MAX_DIFFERING, `${count} pixels differ from ${reference} (see ${picture})`);
    console.log(`[looks] ${name}: ${count} pixels differ`);
  });
}
