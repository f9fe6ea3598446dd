// What the real HUD window draws for three rides (steady power, an energy-target interval, a
// route ride), over a patterned desktop, compared pixel by pixel with reference pictures kept in
// e2e/hud-looks. The rides come from the page tests' snapshots, sent to the HUD through the test
// bridge as the settings page's engine sends them, paused: a paused ride is drawn as a running one
// but its clocks hold, so however long a busy machine takes, the picture settles on the moment of
// the snapshot. This is the web engine's own drawing, in the mode the application uses.
//
// The same run then arranges the HUD as a rider does: `orvane --arrange`, groups dragged with the
// pointer (to a free place, onto another group, off the screen), "Done"; clicks pass through the
// HUD again everywhere, the moved group is drawn in its new place, arrange mode from the tray ends
// with Escape, and after a restart a ride's HUD shows the group there from its first frame.
//
//   ORVANE_UPDATE_LOOKS=1 node --test e2e/hud-looks.test.mjs   rewrite the references from this build
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { execFileSync } from "node:child_process";
import { copyFileSync, existsSync, mkdirSync, readFileSync, renameSync, rmSync } from "node:fs";
import { join } from "node:path";
import { clickRecorder, patternedDesktop } from "./desktop.mjs";
import { artifacts, privateDesktop, root, secondLaunch, startApp, stepsInOrder, stop, stopAll, testBridgeBinary } from "./harness.mjs";
import { snapshots as graphRides } from "./pages/graph-route-snapshots.mjs";
import { snapshots as hudRides } from "./pages/hudSnapshots.mjs";
import { activate, testBridgeCall, waitForTray } from "./tray.mjs";
import { clickAt, colourShare, differingPixels, findWindows, screenshot, sleep, unmap, waitFor, windowInfo } from "./x11.mjs";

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

/** Starts the application with the test bridge and closes its settings window, as a signed-out rider would. */
async function startHudApp() {
  app = startApp({ ...desktop.env, ORVANE_TEST_BRIDGE: "1", ORVANE_DEBUG_PAGES: "1" }, [], testBridgeBinary);
  await waitForTray(desktop.env);
  await waitFor("the settings page's engine", () => app.log.includes("[bridge] settings: "), 60000);
  // The settings window opens for a rider not signed in; it would cover the HUD's middle.
  const settings = await waitFor("the settings window", () => findWindows("Orvane — Settings")[0]);
  unmap(settings);
  await waitFor("the desktop where the settings window was", () => findWindows("Orvane — Settings").every((id) =>
    windowInfo(id).mapState !== "IsViewable"));
}

before(async () => {
  mkdirSync(shots, { recursive: true });
  if (update) mkdirSync(references, { recursive: true });
  backdrop = await patternedDesktop(desktop.home, desktop.env);
  await startHudApp();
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

// Arranging, on the same run. Places on the 1920 x 1080 screen at 100 %: the lower-left column
// where the design puts it, the column's place after the drags below, the elapsed-time tile's
// place and the toolbar's "Done".
const PAPER = "#f2f1f5";
const PRIMARY = "#2667c8";
const METRICS_DEFAULT = { x: 40, y: 720, width: 100, height: 180 };
const METRICS_MOVED = { x: 40, y: 330, width: 100, height: 160 };
const TIME_DEFAULT = { x: 1760, y: 860, width: 110, height: 50 };
const DONE = { x: 872, y: 4, width: 80, height: 24 };
const prefsFile = join(desktop.dataFolder, "hud-prefs.json");
const arrangement = () => (existsSync(prefsFile) ? JSON.parse(readFileSync(prefsFile, "utf8")).hudArrangement : undefined);
const bridge = (cmd, args = {}) => testBridgeCall({ window: "settings", cmd, args }, desktop.env);
const sendRide = (payload) => bridge("plugin:event|emit_to", { target: "hud", event: "ride-data", payload });
const hudMapped = () => windowInfo(findWindows("Orvane HUD")[0]).mapState === "IsViewable";
const picture = (name) => {
  const path = join(shots, name);
  screenshot(path);
  return path;
};
const middle = (r) => [Math.round(r.x + r.width / 2), Math.round(r.y + r.height / 2)];

/** Presses at `from`, moves the pointer to `to` in steps, lets go. */
async function dragWithPointer([fx, fy], [tx, ty]) {
  execFileSync("xdotool", ["mousemove", "--sync", String(fx), String(fy), "mousedown", "1"]);
  for (let i = 1; i <= 8; i++) {
    execFileSync("xdotool", ["mousemove", "--sync", String(Math.round(fx + ((tx - fx) * i) / 8)), String(Math.round(fy + ((ty - fy) * i) / 8))]);
    await sleep(30);
  }
  execFileSync("xdotool", ["mouseup", "1"]);
  await sleep(300);
}

const arrangeStep = stepsInOrder((error) => {
  error.message += `\n--- the screen at the failure: ${picture("arrange-failure.png")}`;
  error.message += `\n--- the application wrote:\n${app?.log.slice(-3000) ?? ""}`;
});

arrangeStep("orvane --arrange shows the sample ride with the toolbar, and the pointer drags the groups", async () => {
  // No ride on: the HUD goes, and arranging brings it back with the sample.
  sendRide({ ...hudRides.workout, rideState: "stopped" });
  bridge("hide_hud");
  await waitFor("the HUD to go", () => !hudMapped());
  const launch = await secondLaunch(desktop.env, ["--arrange"], testBridgeBinary);
  assert.equal(launch.code, 0, launch.log);
  await waitFor("the HUD with the sample and the toolbar", () =>
    hudMapped() && colourShare(picture("arrange-0.png"), DONE, PRIMARY) > 0.3 && colourShare(picture("arrange-0.png"), METRICS_DEFAULT, PAPER) > 0.2,
  20000, 250);
  assert.equal(findWindows("Orvane — Settings").filter((id) => windowInfo(id).mapState === "IsViewable").length, 0,
    "arranging brings no settings window");

  // To a free place, left of the middle...
  await dragWithPointer(middle(METRICS_DEFAULT), [330, 420]);
  await waitFor("the column's place stored", () => arrangement()?.screen?.metrics);
  // ...the elapsed time onto the power tiles: it lands beside them...
  await dragWithPointer(middle(TIME_DEFAULT), [1760, 60]);
  await waitFor("the time tile's place stored", () => arrangement()?.screen?.time);
  // ...and the column past the left edge: it stays on the screen, at the margin.
  await dragWithPointer([330, 420], [0, 420]);
  await waitFor("the column at the left margin", () => arrangement()?.screen?.metrics?.anchor === "left" && arrangement().screen.metrics.x === 32);
  const shot = picture("arrange-1-moved.png");
  assert.ok(colourShare(shot, METRICS_MOVED, PAPER) > 0.2, "the column is drawn in its new place");
  assert.ok(colourShare(shot, METRICS_DEFAULT, PAPER) < 0.01, "and no longer in its old one");
  assert.ok(colourShare(shot, TIME_DEFAULT, PAPER) < 0.01, "the time tile left its place");
});

arrangeStep("Done: the HUD goes without a ride; with one it draws the moved group and lets every click through", async () => {
  clickAt(...middle(DONE));
  await waitFor("the HUD to go: no ride asks for it", () => !hudMapped(), 10000);
  // What lies under the HUD where the moved column, the time tile's old place and the toolbar are.
  const recorders = await Promise.all([METRICS_MOVED, TIME_DEFAULT, DONE].map((r) =>
    clickRecorder(`${r.width}x${r.height}+${r.x}+${r.y}`, desktop.env)));
  sendRide(hudRides.workout);
  bridge("show_hud"); // over the recorders, which came later
  await waitFor("the ride's column in its new place", () => hudMapped() && colourShare(picture("arrange-2-ride.png"), METRICS_MOVED, PAPER) > 0.2,
    20000, 250);
  assert.ok(colourShare(picture("arrange-2-ride.png"), DONE, PRIMARY) < 0.01, "no toolbar");
  for (const [i, r] of [METRICS_MOVED, TIME_DEFAULT, DONE].entries()) {
    const before = recorders[i].clicks();
    clickAt(...middle(r));
    await waitFor(`the click at ${JSON.stringify(r)} to reach the window below`, () => recorders[i].clicks() > before, 5000);
  }
  await Promise.all(recorders.map((r) => stop(r.process)));
});

arrangeStep('the tray\'s "Arrange HUD…" arranges mid-ride, and Escape ends it', async () => {
  activate("arrange-hud", desktop.env);
  await waitFor("the toolbar over the ride", () => colourShare(picture("arrange-3-tray.png"), DONE, PRIMARY) > 0.3, 10000, 250);
  clickAt(...middle(METRICS_MOVED)); // the rider's press gives the HUD the keyboard
  execFileSync("xdotool", ["key", "Escape"]);
  await waitFor("the toolbar to go", () => colourShare(picture("arrange-4-escape.png"), DONE, PRIMARY) < 0.01, 10000, 250);
  assert.ok(hudMapped(), "the ride's HUD stays");
});

arrangeStep("after a restart, a ride's HUD draws the column in its arranged place from its first frame", async () => {
  const stored = readFileSync(prefsFile, "utf8");
  activate("quit", desktop.env);
  await app.exited;
  await startHudApp();
  sendRide(hudRides.workout);
  bridge("show_hud");
  const region = { x: 0, y: 300, width: 200, height: 640 };
  const inside = (r) => ({ ...r, x: r.x - region.x, y: r.y - region.y });
  const first = join(shots, "arrange-5-first.png");
  for (let frames = 0; ; frames++) {
    screenshot(first, region);
    assert.ok(colourShare(first, inside(METRICS_DEFAULT), PAPER) < 0.01, `the column in its default place (frame ${frames}, ${first})`);
    if (colourShare(first, inside(METRICS_MOVED), PAPER) > 0.2) break;
    assert.ok(frames < 400, "the column never showed");
  }
  assert.equal(readFileSync(prefsFile, "utf8"), stored, "the arrangement as stored");
});
