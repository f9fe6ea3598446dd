// The HUD on a HiDPI X11 screen: a 3840 × 2160 virtual display with a compositor, GDK_SCALE=2, the
// patterned desktop below. The HUD must cover exactly the display, keep its 32 px margins in
// logical pixels (64 physical), draw sharper than the 1× reference picture scaled up, and let a
// click on a tile reach the window below.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { after, before } from "node:test";
import { clickRecorder, patternedDesktop } from "./desktop.mjs";
import { STEADY_RIDE, differing, settledPicture } from "./desktops/hud-checks.mjs";
import { artifacts, privateDesktop, startApp, stepsInOrder, stopAll, testBridgeBinary } from "./harness.mjs";
import { testBridgeCall, waitForTray } from "./tray.mjs";
import { clickAt, colourBox, findWindows, screenshot, unmap, waitFor, windowInfo } from "./x11.mjs";

const SCREEN = { width: 3840, height: 2160 };
const SCALE = 2;
const REFERENCE = join(import.meta.dirname, "hud-looks", "steady.png");
// The power group's tile in the 1× reference (its light background), 32 px from the top and right.
const REFERENCE_TILE = { x: 1636, y: 32, width: 252, height: 58 };
const TILE_COLOUR = "#f2f1f5";
const shots = join(artifacts, "hidpi-x11");

const desktop = privateDesktop();
let xvfb, compositor, app, backdrop;

/** A virtual X display of its own, of the HiDPI size, with a compositing manager. */
async function hiDpiDisplay() {
  xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", `${SCREEN.width}x${SCREEN.height}x24`, "-nolisten", "tcp",
    "+extension", "Composite"], { stdio: ["ignore", "ignore", "ignore", "pipe"] });
  const number = await new Promise((resolve, reject) => {
    xvfb.stdio[3].once("data", (d) => resolve(String(d).trim()));
    xvfb.once("exit", () => reject(new Error("Xvfb did not start")));
  });
  process.env.DISPLAY = `:${number}`;
  desktop.env.DISPLAY = process.env.DISPLAY;
  compositor = spawn("xcompmgr", [], { env: desktop.env, stdio: "ignore" });
}

before(async () => {
  mkdirSync(shots, { recursive: true });
  await hiDpiDisplay();
  backdrop = await patternedDesktop(desktop.home, desktop.env);
});

after(async () => {
  await stopAll();
  backdrop?.kill();
  compositor?.kill();
  xvfb?.kill();
  await desktop.remove();
});

const step = stepsInOrder((error) => {
  if (app) error.message += `\n--- orvane wrote:\n${app.log.slice(-3000)}`;
});
const call = (cmd, args = {}) => testBridgeCall({ window: "settings", cmd, args }, desktop.env);
let shown, recorder;

step("with GDK_SCALE=2 the HUD covers exactly the display", async () => {
  app = startApp({ ...desktop.env, GDK_SCALE: String(SCALE), ORVANE_TEST_BRIDGE: "1", ORVANE_DEBUG_PAGES: "1" }, [],
    testBridgeBinary);
  await waitForTray(desktop.env);
  await waitFor("the settings page's engine", () => app.log.includes("[bridge] settings: "), 60000);
  // The settings window opens for a rider not signed in; it would cover the HUD's middle.
  unmap(await waitFor("the settings window", () => findWindows("Orvane — Settings")[0]));
  call("show_hud");
  const hud = await waitFor("the HUD", () => findWindows("Orvane HUD").find((id) => windowInfo(id).mapState === "IsViewable"));
  const { x, y, width, height } = windowInfo(hud);
  assert.deepEqual({ x, y, width, height }, { x: 0, y: 0, ...SCREEN });
});

step("its margins are 32 logical pixels and it draws sharper than the 1× picture scaled", async () => {
  shown = await settledPicture({
    screenshot: (path) => screenshot(path),
    send: () => call("plugin:event|emit_to", { target: "hud", event: "ride-data", payload: STEADY_RIDE }),
    path: join(shots, "hud.png"),
    shown: (path) => colourBox(path, { x: SCREEN.width - 800, y: 0, width: 800, height: 300 }, TILE_COLOUR) !== null,
    screen: SCREEN,
  });
  const tile = colourBox(shown, { x: SCREEN.width - 800, y: 0, width: 800, height: 300 }, TILE_COLOUR);
  // Within a pixel: the tile's edges are antialiased.
  const placed = { right: SCREEN.width - (tile.x + tile.width), top: tile.y, width: tile.width, height: tile.height };
  const expected = { right: 32 * SCALE, top: 32 * SCALE, width: REFERENCE_TILE.width * SCALE, height: REFERENCE_TILE.height * SCALE };
  for (const key of Object.keys(expected))
    assert.ok(Math.abs(placed[key] - expected[key]) <= 1,
      `the power tile twice the reference's, 64 px from the top and right edges: ${JSON.stringify({ placed, expected })}`);
  // The same tile from the reference, scaled up twice, against the one drawn at twice the size.
  const scaled = join(shots, "reference-scaled.png");
  execFileSync("convert", [REFERENCE, "-crop", `${REFERENCE_TILE.width}x${REFERENCE_TILE.height}+${REFERENCE_TILE.x}+${REFERENCE_TILE.y}`,
    "+repage", "-resize", "200%", scaled]);
  const drawn = join(shots, "tile.png");
  execFileSync("convert", [shown, "-crop", `${tile.width}x${tile.height}+${tile.x}+${tile.y}`, "+repage", drawn]);
  const edges = (picture) => Number(execFileSync("convert", [picture, "-colorspace", "gray", "-morphology", "Convolve",
    "Laplacian:0", "-format", "%[fx:standard_deviation]", "info:"], { encoding: "utf8" }));
  const [sharp, blurred] = [edges(drawn), edges(scaled)];
  console.log(`# hidpi-x11: edge strength of the tile ${sharp.toFixed(4)}, of the 1× tile scaled ${blurred.toFixed(4)}`);
  assert.ok(sharp > blurred * 1.3, `drawn at 2×: ${sharp}; the 1× picture scaled: ${blurred}`);
  // And it is the same drawing: the scaled reference is close to it (only its edges are soft).
  const whole = { x: 0, y: 0, width: tile.width, height: tile.height };
  assert.ok(differing(drawn, whole, scaled, whole, "25%") < tile.width * tile.height * 0.05, "the same tile");
});

step("a click on the power tile reaches the window below", async () => {
  // A window under the power tile that counts the clicks it receives.
  recorder = await clickRecorder(`400x200+${SCREEN.width - 500}+20`, desktop.env);
  const before = recorder.clicks();
  clickAt(SCREEN.width - 64 - 100, 64 + 40);
  await waitFor("the click below the HUD", () => recorder.clicks() > before, 10000);
});
