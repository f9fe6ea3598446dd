// The layer-shell HUD on a scaled Wayland output: a headless sway whose output is scaled 2, then
// 1.5, then changes its resolution mid-ride. Each time the HUD must cover exactly the output, keep
// its 32 px margins in logical pixels and let a click on a tile reach the full-screen window below
// (a virtual pointer: the headless sway has no mouse). grim takes the output's picture in
// physical pixels.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { chownSync, copyFileSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { STEADY_RIDE, referencePattern } from "./desktops/hud-checks.mjs";
import { bridgeCall, capture, missingTools, privateFolders, removeTree, runAs, spawnAs, startBus, stop, testAccount, waitFor,
  waylandSocket } from "./wayland/session.mjs";
import { buildVirtualPointer, virtualPointer } from "./wayland/pointer.mjs";
import { colourBox } from "./x11.mjs";

const binary = process.env.ORVANE_TEST_BRIDGE_BIN;
const artifacts = process.env.ORVANE_ARTIFACTS;
const APP_ID = "app.orvane.desktop";
const FILM = fileURLToPath(new URL("./desktops/fullscreen_window.py", import.meta.url));
const TILE_COLOUR = "#f2f1f5"; // the power tile's light background
const OUTPUT = "HEADLESS-1";

let skip = missingTools(["sway", "swaymsg", "grim", "dbus-daemon", "gdbus", "/usr/bin/python3"]);
let account, dirs, sway, bus, app, film, env, base, pointer, pointerSpace;
const appLog = { text: "" };
const filmLog = { text: "" };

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
  writeFileSync(config, `output * bg #2060c0 solid_color\noutput * resolution 2560x1600 scale 2\n`);
  chownSync(config, account.uid, account.gid);
  base = { PATH: process.env.PATH, HOME: dirs.home, XDG_RUNTIME_DIR: dirs.runtime, WLR_BACKENDS: "headless",
    WLR_RENDERER: "pixman", WLR_LIBINPUT_NO_DEVICES: "1" };
  sway = spawnAs(account, "sway", ["-c", config], base);
  const swayLog = capture(sway);
  await waitFor("the compositor's socket", () => waylandSocket(dirs.runtime) || sway.exitCode !== null, 10000).catch(() => {});
  const socket = waylandSocket(dirs.runtime);
  if (!socket) {
    skip = `the compositor did not start: ${swayLog.text.trim().split("\n").pop() ?? "no output"}`;
    return;
  }
  base.WAYLAND_DISPLAY = socket;
  bus = await startBus(account, base);
  env = { ...base, DBUS_SESSION_BUS_ADDRESS: bus.address, XDG_DATA_HOME: join(dirs.home, "data"),
    XDG_CONFIG_HOME: join(dirs.home, "config"), ORVANE_TEST_BRIDGE: "1", ORVANE_DEBUG_PAGES: "1", NO_AT_BRIDGE: "1" };
  // A mouse, over the output's logical space as it is now (its moves scale with the space).
  pointerSpace = { width: 1280, height: 800 };
  pointer = await virtualPointer(buildVirtualPointer(dirs.root), account, base, pointerSpace);
  // Whatever the rider watches, full screen below the HUD (larger than any logical size here).
  const picture = referencePattern(join(dirs.root, "desktop.png"), { width: 2560, height: 1600 });
  chownSync(picture, account.uid, account.gid);
  film = spawnAs(account, "/usr/bin/python3", [FILM, "film", picture, "0"], { ...env, GDK_BACKEND: "wayland" });
  capture(film, filmLog);
  await waitFor("the full-screen window", () => filmLog.text.includes("mapped"), 20000);
  app = spawnAs(account, binary, [], env);
  capture(app, appLog);
});

after(async () => {
  pointer?.stop();
  await Promise.all([app, film, bus?.daemon, sway].map(stop));
  if (dirs) removeTree(dirs.root);
});

function skipped(t) {
  if (!skip) return false;
  console.log(`# hidpi-sway: skipped: ${skip}`);
  t.skip(skip);
  return true;
}

const swaymsg = (...args) => runAs(account, "swaymsg", ["-s", swaySocket(), ...args], base);
function swaySocket() {
  return join(dirs.runtime, readdirSync(dirs.runtime).find((f) => f.startsWith("sway-ipc.")));
}
const call = (cmd, args = {}) => bridgeCall(account, env, APP_ID, "settings", cmd, args);

function shot(name) {
  const file = join(dirs.root, `${name}.png`);
  runAs(account, "grim", ["-t", "png", "-o", OUTPUT, file], base);
  return file;
}

/** The output's mode and scale, and its logical size, as sway has them now. */
function output() {
  const [o] = JSON.parse(swaymsg("-t", "get_outputs", "-r"));
  return { width: o.current_mode.width, height: o.current_mode.height, scale: o.scale, logical: o.rect };
}

/**
 * The power tile once the HUD draws the ride over the whole output: where grim sees it, in the
 * output's physical pixels.
 */
async function powerTile(name) {
  const { width, scale } = output();
  // The last columns left out: at a fractional scale the window below leaves its edge unpainted.
  const region = { x: Math.round(width / 2), y: 0, width: Math.round(width / 2) - 8, height: Math.round(200 * scale) };
  let file;
  const tile = await waitFor(`the power tile (${name})`, () => {
    call("plugin:event|emit_to", { target: "hud", event: "ride-data", payload: STEADY_RIDE });
    file = shot(name);
    return colourBox(file, region, TILE_COLOUR);
  }, 30000);
  if (artifacts) copyFileSync(file, join(artifacts, `e2e-hidpi-sway-${name}.png`));
  return tile;
}

/** Asserts the HUD's 32 logical px margins on the output as it is, and that a click on the tile passes. */
async function marginsAndClick(name) {
  const { width, scale, logical } = output();
  // A resize settles over a frame or two: the tile's place, asked again until it holds still.
  let tile = await powerTile(name);
  await waitFor(`the tile 32 logical px from the top and the right (${name})`, async () => {
    tile = await powerTile(name);
    return Math.abs(width - (tile.x + tile.width) - 32 * scale) <= 1 && Math.abs(tile.y - 32 * scale) <= 1;
  }, 20000).catch(() => {
    assert.fail(`${name}: the tile is ${width - (tile.x + tile.width)} px from the right and ${tile.y} px from the top; ` +
      `32 logical px are ${32 * scale}`);
  });
  // The tile's middle, in logical pixels, where sway's pointer goes.
  const x = Math.round((tile.x + tile.width / 2) / scale), y = Math.round((tile.y + tile.height / 2) / scale);
  const presses = filmLog.text.split("press").length;
  await pointer.click((x * pointerSpace.width) / logical.width, (y * pointerSpace.height) / logical.height);
  await waitFor(`the click at ${x}, ${y} in the window below (${name})`, () => filmLog.text.split("press").length > presses, 10000);
  const [, px, py] = filmLog.text.trim().split("\n").pop().match(/press (\d+) (\d+)/).map(Number);
  assert.deepEqual([px, py], [x, y], "the window below got the click where it was made");
}

test("scale 2: the HUD covers the output, its margins in logical pixels, its clicks passing", async (t) => {
  if (skipped(t)) return;
  await waitFor("both pages to call the bridge", () =>
    appLog.text.includes("[bridge] hud: plugin:store|load") && appLog.text.includes("[bridge] settings: "), 60000);
  call("show_hud");
  await marginsAndClick("scale-2");
});

test("scale 1.5 set mid-ride re-fits the HUD at once", async (t) => {
  if (skipped(t)) return;
  swaymsg("output", OUTPUT, "scale", "1.5");
  await marginsAndClick("scale-1.5");
});

test("a new resolution mid-ride re-fits the HUD at once, click-through kept", async (t) => {
  if (skipped(t)) return;
  swaymsg("output", OUTPUT, "mode", "1920x1080");
  await waitFor("the new mode", () => output().width === 1920);
  await marginsAndClick("1920x1080-scale-1.5");
});
