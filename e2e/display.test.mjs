// The HUD on a chosen display of two, as a layer-shell overlay and as an X11 window on XWayland:
// a sway whose outputs are windows of a headless sway, so that closing such a window unplugs
// that display (and creating one plugs a display in). The application runs with the test
// bridge; grim takes each output's picture, whose background is one solid colour wherever the
// HUD draws nothing.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { chownSync, copyFileSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { snapshots } from "./pages/hudSnapshots.mjs";
import {
  bridgeCall, capture, missingTools, pixelsOtherThan, privateFolders, readPixels, removeTree, runAs, spawnAs, startBus,
  stop, testAccount, waitFor, waylandSocket,
} from "./wayland/session.mjs";

const binary = process.env.ORVANE_TEST_BRIDGE_BIN;
const artifacts = process.env.ORVANE_ARTIFACTS;
const APP_ID = "app.orvane.desktop";
const BACKGROUND = [0x20, 0x60, 0xc0];
// The outer sway's output, split between the inner sway's two outputs side by side.
const SCREEN = { width: 2000, height: 720 };
// Both inner outputs report the same make and model, so GDK's order numbers the second.
const SECOND = "wayland (2)";

let skip = missingTools(["sway", "swaymsg", "grim", "dbus-daemon", "gdbus"]);
let account, dirs, outer, inner, bus, app, env, base;
let appLog = { text: "" };

function config(name, text) {
  const file = join(dirs.root, name);
  writeFileSync(file, text);
  chownSync(file, account.uid, account.gid);
  return file;
}

const sockets = () => readdirSync(dirs.runtime).filter((f) => /^wayland-\d+$/.test(f));
const ipc = (sway) =>
  join(dirs.runtime, readdirSync(dirs.runtime).find((f) => f.startsWith("sway-ipc.") && f.includes(`.${sway.pid}.`)));
const swaymsg = (sway, ...args) => runAs(account, "swaymsg", ["-s", ipc(sway), ...args], base);
const outputs = () => JSON.parse(swaymsg(inner, "-t", "get_outputs", "-r")).map((o) => o.name);

before(async () => {
  if (skip) return;
  try {
    account = testAccount();
  } catch (e) {
    skip = `no unprivileged user for the compositor: ${e.message}`;
    return;
  }
  dirs = privateFolders(account);
  base = {
    PATH: process.env.PATH, HOME: dirs.home, XDG_RUNTIME_DIR: dirs.runtime,
    WLR_RENDERER: "pixman", WLR_LIBINPUT_NO_DEVICES: "1",
  };
  const outerConfig = config("outer.conf", `output * resolution ${SCREEN.width}x${SCREEN.height}\n`);
  outer = spawnAs(account, "sway", ["-c", outerConfig], { ...base, WLR_BACKENDS: "headless", WLR_HEADLESS_OUTPUTS: "1" });
  const outerLog = capture(outer);
  try {
    await waitFor("the outer compositor", () => sockets().length === 1 || outer.exitCode !== null, 10000);
  } catch {}
  const outerSocket = waylandSocket(dirs.runtime);
  if (!outerSocket) {
    skip = `the compositor did not start: ${outerLog.text.trim().split("\n").pop() ?? "no output"}`;
    return;
  }
  const innerConfig = config("inner.conf", "output * bg #2060c0 solid_color\nxwayland enable\n");
  inner = spawnAs(account, "sway", ["-c", innerConfig], {
    ...base, WAYLAND_DISPLAY: outerSocket, WLR_BACKENDS: "wayland", WLR_WL_OUTPUTS: "2",
  });
  const innerLog = capture(inner);
  try {
    await waitFor("the inner compositor's two outputs", () => {
      if (inner.exitCode !== null) return true;
      try {
        return sockets().length === 2 && outputs().length === 2;
      } catch {
        return false;
      }
    }, 10000);
  } catch {}
  if (inner.exitCode !== null || sockets().length !== 2) {
    skip = `the inner compositor did not start: ${innerLog.text.trim().split("\n").pop() ?? "no output"}`;
    return;
  }
  base.WAYLAND_DISPLAY = sockets().find((s) => s !== outerSocket);
  bus = await startBus(account, base);
  env = {
    ...base,
    DBUS_SESSION_BUS_ADDRESS: bus.address,
    XDG_DATA_HOME: join(dirs.home, "data"),
    XDG_CONFIG_HOME: join(dirs.home, "config"),
    ORVANE_TEST_BRIDGE: "1",
    ORVANE_DEBUG_PAGES: "1",
    NO_AT_BRIDGE: "1",
  };
  startApp();
});

function startApp(extra = {}) {
  app = spawnAs(account, binary, [], { ...env, ...extra });
  appLog = capture(app, { text: "" });
}

async function stopApp(name) {
  await stop(app);
  if (artifacts) writeFileSync(join(artifacts, `e2e-display-${name}.log`), appLog.text);
  app = null;
}

after(async () => {
  if (app) await stopApp("last");
  await stop(bus?.daemon);
  await stop(inner);
  await stop(outer);
  if (dirs) removeTree(dirs.root);
});

/** One output's picture. */
function shot(output, name, type = "ppm") {
  const file = join(dirs.root, `${name}.${type}`);
  runAs(account, "grim", ["-t", type, "-o", output, file], base);
  return file;
}

/**
 * How many pixels of the output's top right are not background, where the ride's power tile
 * sits left of the target tile (a HUD that has no ride data shows a narrow power tile only).
 */
function powerTile(output) {
  const image = readPixels(shot(output, output));
  return pixelsOtherThan(image, BACKGROUND, { x: image.width - 250, y: 40, width: 100, height: 45 });
}
// The ride shows there: the ride data sent once at the start is still drawn.
const rideOn = (output) => powerTile(output) > 1000;
// The settings window is an ordinary window in the middle of the first display, clear of it.
const nothingOn = (output) => powerTile(output) === 0;

const call = (cmd, args) => bridgeCall(account, env, APP_ID, "settings", cmd, args);
const pageLoads = () => appLog.text.split("[bridge] hud: plugin:store|load").length - 1;

test("the HUD moves to the chosen display mid-ride, to the primary one while it is unplugged, and back", async (t) => {
  if (skip) {
    console.log(`# display: skipped: ${skip}`);
    return t.skip(skip);
  }
  await waitFor("both pages to call the bridge", () =>
    appLog.text.includes("[bridge] hud: plugin:store|load") && appLog.text.includes("[bridge] settings: "));
  call("plugin:event|emit_to", { target: "hud", event: "ride-data", payload: snapshots.workout });
  call("show_hud");
  await waitFor("the ride on the HUD on the first display", () => rideOn("WL-1"));
  assert.ok(nothingOn("WL-2"), "nothing on the second display");
  const loads = pageLoads();

  call("choose_hud_display", { name: SECOND });
  await waitFor("the HUD on the second display", () => rideOn("WL-2") && nothingOn("WL-1"));
  if (artifacts) copyFileSync(shot("WL-2", "second", "png"), join(artifacts, "e2e-display-second.png"));
  const prefs = JSON.parse(readFileSync(join(env.XDG_DATA_HOME, APP_ID, "hud-prefs.json"), "utf8"));
  assert.equal(prefs.hudDisplay, SECOND, "the choice is stored with the HUD's preferences");

  // Unplugged: the outer compositor closes the window that is the second display.
  swaymsg(outer, '[title="WL-2"] kill');
  await waitFor("the second display to go", () => !outputs().includes("WL-2"));
  await waitFor("the HUD back on the first display", () => rideOn("WL-1"));

  // Plugged in again: the new output takes the second display's place and name.
  swaymsg(inner, "create_output");
  await waitFor("a display to come", () => outputs().length === 2);
  const [, returned] = outputs();
  await waitFor("the HUD on the returned display", () => rideOn(returned) && nothingOn("WL-1"));
  if (artifacts) copyFileSync(shot(returned, "returned", "png"), join(artifacts, "e2e-display-returned.png"));

  call("choose_hud_display", { name: "" });
  await waitFor("the HUD on the primary display", () => rideOn("WL-1") && nothingOn(returned));
  assert.equal(pageLoads(), loads, "the HUD's page was never loaded again: the ride's state stayed");
  await stopApp("layer-shell");
});

test("on XWayland the HUD window covers the chosen display, and the primary one once it is unplugged", async (t) => {
  const unable = skip ?? missingTools(["Xwayland"]);
  if (unable) return t.skip(unable);
  // The compositor's X display, as its own children see it.
  const file = join(dirs.root, "x-display");
  swaymsg(inner, "exec", `echo $DISPLAY > ${file}`);
  const display = await waitFor("the X display", () => {
    try {
      return readFileSync(file, "utf8").trim();
    } catch {
      return null;
    }
  });
  startApp({ DISPLAY: display, ORVANE_HUD_BACKEND: "x11" });
  await waitFor("both pages to call the bridge", () =>
    appLog.text.includes("[bridge] hud: plugin:store|load") && appLog.text.includes("[bridge] settings: "));
  const [first, second] = outputs();
  call("plugin:event|emit_to", { target: "hud", event: "ride-data", payload: snapshots.workout });
  // X11 names a display after its output: XWayland's second output.
  call("choose_hud_display", { name: "XWAYLAND1" });
  call("show_hud");
  await waitFor("the HUD window on the second display", () => rideOn(second) && nothingOn(first));
  if (artifacts) copyFileSync(shot(second, "x11-second", "png"), join(artifacts, "e2e-display-x11-second.png"));

  swaymsg(outer, `[title="${second}"] kill`);
  await waitFor("the second display to go", () => !outputs().includes(second));
  await waitFor("the HUD window back on the first display", () => rideOn(first));
});
