// The HUD on a Wayland compositor with layer shell: a headless sway, the application as an
// unprivileged user (sway refuses root), grim for the screenshots. The output's background is
// one solid colour, so every pixel the HUD page leaves empty must show exactly that colour. The
// run ends arranging the HUD with the compositor's pointer (a virtual one: the headless sway has
// no mouse) and keyboard (wtype), over an XWayland window that records the clicks it receives.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { chownSync, copyFileSync, existsSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { snapshots } from "./pages/hudSnapshots.mjs";
import {
  bridgeCall, capture, missingTools, pixelsOtherThan, privateFolders, readPixels, removeTree, runAs, spawnAs, startBus,
  stop, testAccount, waitFor, waylandSocket,
} from "./wayland/session.mjs";
import { confinement, pageProcessesUnder } from "./harness.mjs";
import { buildVirtualPointer, virtualPointer } from "./wayland/pointer.mjs";

// The application with the test bridge: the HUD is shown and fed through it.
const binary = process.env.ORVANE_TEST_BRIDGE_BIN;
const artifacts = process.env.ORVANE_ARTIFACTS;
const APP_ID = "app.orvane.desktop";
const BACKGROUND = [0x20, 0x60, 0xc0];
const OUTPUT = { width: 1280, height: 800 };
// The tiles at the top right sit 32 px from both edges; between the tile columns and above the
// ride graph the page draws nothing (the settings window lies in the middle, under the HUD).
const TOP_RIGHT = { x: OUTPUT.width - 260, y: 32, width: 228, height: 60 };
const EMPTY = [
  { x: 180, y: 170, width: 220, height: 380 },
  { x: 880, y: 110, width: 380, height: 440 },
];

let skip = missingTools(["sway", "grim", "dbus-daemon", "gdbus"]);
let account, dirs, sway, bus, app, env, swayEnv;
const swayLog = { text: "" };
const appLog = { text: "" };

before(async () => {
  if (skip) return;
  try {
    account = testAccount();
  } catch (e) {
    skip = `no unprivileged user for the compositor: ${e.message}`;
    return;
  }
  dirs = privateFolders(account);
  const config = join(dirs.root, "sway.conf");
  writeFileSync(config, `output * bg #2060c0 solid_color\noutput * resolution ${OUTPUT.width}x${OUTPUT.height}\nxwayland enable\n` +
    // No title bars: a click at the top of the screen reaches the window there, not its title.
    "default_border none\ndefault_floating_border none\n");
  chownSync(config, account.uid, account.gid);
  swayEnv = {
    PATH: process.env.PATH, HOME: dirs.home, XDG_RUNTIME_DIR: dirs.runtime,
    WLR_BACKENDS: "headless", WLR_RENDERER: "pixman", WLR_LIBINPUT_NO_DEVICES: "1",
  };
  sway = spawnAs(account, "sway", ["-c", config], swayEnv);
  capture(sway, swayLog);
  try {
    await waitFor("the compositor's socket", () => waylandSocket(dirs.runtime) || sway.exitCode !== null, 10000);
  } catch {}
  const socket = waylandSocket(dirs.runtime);
  if (!socket) {
    skip = `the compositor did not start: ${swayLog.text.trim().split("\n").pop() ?? "no output"}`;
    return;
  }
  swayEnv.WAYLAND_DISPLAY = socket;
  bus = await startBus(account, swayEnv);
  env = {
    ...swayEnv,
    DBUS_SESSION_BUS_ADDRESS: bus.address,
    XDG_DATA_HOME: join(dirs.home, "data"),
    XDG_CONFIG_HOME: join(dirs.home, "config"),
    ORVANE_TEST_BRIDGE: "1",
    ORVANE_DEBUG_PAGES: "1",
    NO_AT_BRIDGE: "1", // no accessibility bus: nothing outlives the test
  };
  startApp();
});

function startApp() {
  app = spawnAs(account, binary, [], env);
  appLog.text = "";
  capture(app, appLog);
}

after(async () => {
  await Promise.all([app, bus?.daemon, sway].map(stop));
  if (artifacts && dirs) writeFileSync(join(artifacts, "e2e-wayland.log"), `${appLog.text}\n--- sway:\n${swayLog.text}`);
  if (dirs) removeTree(dirs.root);
});

/** Skips with the reason printed, so that a machine without a compositor says so. */
function skipped(t) {
  if (!skip) return false;
  console.log(`# wayland: skipped: ${skip}`);
  t.skip(skip);
  return true;
}

function screenshot(name, type = "ppm") {
  const file = join(dirs.root, `${name}.${type}`);
  runAs(account, "grim", ["-t", type, file], swayEnv);
  return file;
}

test("the HUD is a transparent layer-shell overlay that shows its tiles and goes with hide_hud", async (t) => {
  if (skipped(t)) return;
  await waitFor("both pages to call the bridge", () =>
    appLog.text.includes("[bridge] hud: plugin:store|load") && appLog.text.includes("[bridge] settings: "));
  assert.doesNotMatch(appLog.text, /\[hud\]/, "no fallback notice on a compositor with layer shell");

  bridgeCall(account, env, APP_ID, "settings", "plugin:event|emit_to",
    { target: "hud", event: "ride-data", payload: snapshots.workout });
  bridgeCall(account, env, APP_ID, "settings", "show_hud");
  await waitFor("show_hud to be answered", () => appLog.text.includes("[test-bridge] show_hud: ok"));

  const shown = await waitFor("the HUD's tiles at the top right", () => {
    const image = readPixels(screenshot("hud-shown"));
    return pixelsOtherThan(image, BACKGROUND, TOP_RIGHT) > 500 && image;
  });
  if (artifacts) copyFileSync(screenshot("hud-shown", "png"), join(artifacts, "e2e-wayland-hud.png"));
  for (const area of EMPTY)
    assert.equal(pixelsOtherThan(shown, BACKGROUND, area), 0, `the background shows at ${JSON.stringify(area)}`);

  bridgeCall(account, env, APP_ID, "settings", "hide_hud");
  await waitFor("hide_hud to remove the overlay", () =>
    pixelsOtherThan(readPixels(screenshot("hud-hidden")), BACKGROUND, TOP_RIGHT) === 0);
});

test("the pages' web process runs in WebKit's sandbox for an unprivileged user too", async (t) => {
  if (skipped(t)) return;
  const pages = await waitFor("the page process", () => pageProcessesUnder(app.pid)[0]);
  const ridersFile = join(dirs.home, "notes.txt");
  writeFileSync(ridersFile, "the rider's own\n");
  assert.deepEqual(confinement(pages, app.pid, ridersFile), { mnt: true, pid: true, net: true, uts: true, seesHostPath: false });
  assert.doesNotMatch(appLog.text, /without WebKit's sandbox/);
});

test("the settings window is an ordinary window, the HUD is not one", async (t) => {
  if (skipped(t)) return;
  const tree = JSON.parse(runAs(account, "swaymsg", ["-t", "get_tree", "-r"], {
    ...swayEnv, SWAYSOCK: swaySocket(),
  }));
  const names = [];
  (function walk(node) {
    if (node.type === "con" || node.type === "floating_con") if (node.name) names.push(node.name);
    for (const child of [...(node.nodes ?? []), ...(node.floating_nodes ?? [])]) walk(child);
  })(tree);
  assert.ok(names.includes("Orvane — Settings"), `windows: ${JSON.stringify(names)}`);
  assert.ok(!names.includes("Orvane HUD"), "the HUD is a layer surface, not a window");
});

function swaySocket() {
  const name = readdirSync(dirs.runtime).find((f) => f.startsWith("sway-ipc."));
  return join(dirs.runtime, name);
}

// Arranging. Places on the 1280 x 800 output at 100 %: the power tiles dragged to the left of the
// settings window, the toolbar's "Done" at the top middle.
const POWER_MOVED = { x: 160, y: 305, width: 200, height: 50 };
const DONE = { x: 556, y: 4, width: 64, height: 24 };
const middle = (r) => [r.x + r.width / 2, r.y + r.height / 2];
const prefsFile = () => join(env.XDG_DATA_HOME, "app.orvane.desktop", "hud-prefs.json");
const prefs = () => (existsSync(prefsFile()) ? JSON.parse(readFileSync(prefsFile(), "utf8")) : {});
const drawnIn = (image, area) => pixelsOtherThan(image, BACKGROUND, area);

test("arranging on layer shell: the compositor's pointer drags a group, Escape ends it, clicks pass; after a restart at 200 % the group is there from the first frame", async (t) => {
  if (skipped(t)) return;
  const unable = missingTools(["cc", "pkg-config", "wayland-scanner", "wtype", "xev", "Xwayland"]);
  if (unable) return t.skip(unable);
  const pointer = await virtualPointer(buildVirtualPointer(dirs.root), account, swayEnv, OUTPUT);
  let recorder = null;
  try {
    runAs(account, binary, ["--arrange"], env); // handed to the running instance; exits 0
    await waitFor("the toolbar and the groups", () => {
      const image = readPixels(screenshot("arranging"));
      return drawnIn(image, DONE) > 200 && drawnIn(image, TOP_RIGHT) > 500;
    });

    await pointer.drag([TOP_RIGHT.x + 114, TOP_RIGHT.y + 30], middle(POWER_MOVED));
    const place = await waitFor("the power tiles' place stored", () => Object.values(prefs().hudArrangement ?? {})[0]?.power);
    assert.equal(typeof place.anchor, "string");
    await waitFor("the power tiles in their new place", () => {
      const image = readPixels(screenshot("arranged"));
      return drawnIn(image, POWER_MOVED) > 2000 && drawnIn(image, TOP_RIGHT) === 0;
    }).catch((error) => {
      if (artifacts) copyFileSync(screenshot("arranged", "png"), join(artifacts, "e2e-wayland-arranged.png"));
      error.message += `; stored ${JSON.stringify(prefs().hudArrangement)}`;
      throw error;
    });
    if (artifacts) copyFileSync(screenshot("arranged", "png"), join(artifacts, "e2e-wayland-arranged.png"));

    // Escape, with the keyboard the HUD took when the rider pressed on it: arranging ends. The
    // headless seat has no keyboard but the one wtype brings for the key, which the compositor
    // needs a moment to hand to the HUD.
    runAs(account, "wtype", ["-s", "500", "-k", "Escape", "-s", "300"], swayEnv);
    await waitFor("the toolbar to go", () => drawnIn(readPixels(screenshot("escaped")), DONE) === 0);

    // A ride's HUD: the group in its new place...
    bridgeCall(account, env, APP_ID, "settings", "show_hud");
    await waitFor("the ride's power tiles in their new place", () => {
      const image = readPixels(screenshot("ride"));
      return drawnIn(image, POWER_MOVED) > 2000 && drawnIn(image, TOP_RIGHT) === 0;
    });
    // ...and every click there and elsewhere reaches an XWayland window that fills the
    // workspace below the HUD and counts the clicks it gets.
    const displayFile = join(dirs.root, "x-display");
    runAs(account, "swaymsg", ["-s", swaySocket(), "exec", `echo $DISPLAY > ${displayFile}`], swayEnv);
    const display = await waitFor("the compositor's X display", () => existsSync(displayFile) && readFileSync(displayFile, "utf8").trim());
    recorder = spawnAs(account, "xev", ["-name", "click-recorder", "-event", "button"], { ...swayEnv, DISPLAY: display });
    const recorded = capture(recorder);
    const clicks = () => (recorded.text.match(/ButtonPress event/g) ?? []).length;
    await waitFor("the click recorder on the workspace", () => drawnIn(readPixels(screenshot("recorder")), { x: 0, y: 400, width: 20, height: 20 }) > 0);
    for (const [x, y] of [middle(POWER_MOVED), middle(TOP_RIGHT), middle(DONE)]) {
      const before = clicks();
      await pointer.click(x, y);
      await waitFor(`the click at ${x},${y} to reach the window below`, () => clicks() > before, 5000);
    }
    await stop(recorder);

    // Restarted, at 200 % on this small screen: the ride's first frame has the group arranged.
    await stop(app);
    writeFileSync(prefsFile(), JSON.stringify({ ...prefs(), hudSize: 200 }));
    startApp();
    await waitFor("both pages to call the bridge", () =>
      appLog.text.includes("[bridge] hud: plugin:store|load") && appLog.text.includes("[bridge] settings: "), 30000);
    bridgeCall(account, env, APP_ID, "settings", "plugin:event|emit_to", { target: "hud", event: "ride-data", payload: snapshots.workout });
    bridgeCall(account, env, APP_ID, "settings", "show_hud");
    // Where the tiles go at this size (the margin model: 32 px + the rest of the gap scaled),
    // clear of the progress group above and the column beside them.
    const left = { x: 300, y: 270, width: 200, height: 60 };
    const band = { x: 0, y: OUTPUT.height - 60, width: OUTPUT.width, height: 60 };
    for (let frames = 0; ; frames++) {
      const image = readPixels(screenshot("restarted"));
      assert.equal(drawnIn(image, TOP_RIGHT), 0, `the power tiles in their default place (frame ${frames})`);
      if (drawnIn(image, left) > 3000 && drawnIn(image, band) > 4000) break;
      assert.ok(frames < 200, "the arranged ride never showed");
    }
    if (artifacts) copyFileSync(screenshot("restarted", "png"), join(artifacts, "e2e-wayland-arranged-200.png"));
  } finally {
    pointer.stop();
    await stop(recorder);
  }
});
