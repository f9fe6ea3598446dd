// The HUD on X11 without a compositing manager (a plain window manager, i3 without picom), where a
// transparent window is drawn black over everything: a virtual display of its own with the
// patterned desktop as its root window. The HUD must show its groups on an opaque surface and
// nothing else, so that the pattern shows everywhere outside them, let clicks through, and follow
// a compositor started and stopped mid-ride.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { copyFileSync, mkdirSync } from "node:fs";
import { join } from "node:path";
import { after, before } from "node:test";
import { clickRecorder } from "./desktop.mjs";
import { BETWEEN, REFERENCE, STEADY_RIDE, TOP_RIGHT, differing, referencePattern, settledPicture } from "./desktops/hud-checks.mjs";
import { artifacts, privateDesktop, startApp, stepsInOrder, stopAll, testBridgeBinary } from "./harness.mjs";
import { testBridgeCall, waitForTray } from "./tray.mjs";
import { clickAt, colourBox, findWindows, screenshot, unmap, waitFor, windowInfo } from "./x11.mjs";

const SCREEN = { width: 1920, height: 1080 };
const TILE_COLOUR = "#f2f1f5"; // the power tile's light background
const shots = join(artifacts, "no-compositor");

const desktop = privateDesktop();
let xvfb, compositor, app, picture;

before(async () => {
  mkdirSync(shots, { recursive: true });
  // -noreset: with no compositor holding a connection, the server would otherwise start over
  // (and lose the root window's picture) each time its last client leaves.
  xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", `${SCREEN.width}x${SCREEN.height}x24`, "-nolisten", "tcp",
    "+extension", "Composite", "-noreset"], { stdio: ["ignore", "ignore", "ignore", "pipe"] });
  const number = await new Promise((resolve, reject) => {
    xvfb.stdio[3].once("data", (d) => resolve(String(d).trim()));
    xvfb.once("exit", () => reject(new Error("Xvfb did not start")));
  });
  process.env.DISPLAY = desktop.env.DISPLAY = `:${number}`;
  // The patterned desktop as the root window's own picture (kept by the server, and named in
  // _XROOTPMAP_ID for a compositor to draw): no window of it to stack.
  picture = referencePattern(join(desktop.home, "desktop.png"), SCREEN);
  execFileSync("hsetroot", ["-center", picture], { env: desktop.env, timeout: 20000, stdio: "ignore" });
  const root = join(shots, "root.png");
  screenshot(root);
  assert.equal(differing(root, { x: 0, y: 0, ...SCREEN }, picture, { x: 0, y: 0, ...SCREEN }, "2%"), 0, "the patterned root");
});

after(async () => {
  await stopAll();
  compositor?.kill();
  xvfb?.kill();
  await desktop.remove();
});

const step = stepsInOrder((error) => {
  if (app) error.message += `\n--- orvane wrote:\n${app.log.slice(-3000)}`;
});
const call = (cmd, args = {}) => testBridgeCall({ window: "settings", cmd, args }, desktop.env);
const noCompositorLines = () => app.log.split("[hud] no compositing manager").length - 1;

/** The HUD drawing the reference's ride, settled. */
const settledHud = (name) =>
  settledPicture({
    screenshot: (path) => screenshot(path),
    send: () => call("plugin:event|emit_to", { target: "hud", event: "ride-data", payload: STEADY_RIDE }),
    path: join(shots, `${name}.png`),
    shown: (path) => colourBox(path, { x: 1400, y: 0, width: 520, height: 150 }, TILE_COLOUR) !== null,
    screen: SCREEN,
  });

/** The share of a picture's pixels that are black or nearly (the design's dark surface is not). */
const blackShare = (png) =>
  Number(execFileSync("convert", [png, "-alpha", "off", "-colorspace", "gray", "-threshold", "3%", "-format", "%[fx:1-mean]",
    "info:"], { encoding: "utf8" }));

/** What a rider sees without a compositor: the groups on the dark surface, the pattern everywhere else. */
async function shapedHud(name) {
  const shown = await settledHud(name);
  assert.equal(differing(shown, BETWEEN, picture, BETWEEN, "2%"), 0, `the pattern shows between the groups (see ${shown})`);
  assert.ok(blackShare(shown) < 0.001, `no black box (see ${shown})`);
  const tile = colourBox(shown, { x: 1400, y: 0, width: 520, height: 150 }, TILE_COLOUR);
  assert.deepEqual({ right: SCREEN.width - tile.x - tile.width, top: tile.y }, { right: 32, top: 32 }, "the power tile in its place");
  return shown;
}

step("without a compositor the HUD shows its groups on an opaque surface and the desktop everywhere else", async () => {
  app = startApp({ ...desktop.env, ORVANE_TEST_BRIDGE: "1", ORVANE_DEBUG_PAGES: "1" }, [], testBridgeBinary);
  await waitForTray(desktop.env);
  await waitFor("the settings page's engine", () => app.log.includes("[bridge] settings: "), 60000);
  unmap(await waitFor("the settings window", () => findWindows("Orvane — Settings")[0]));
  assert.equal(noCompositorLines(), 1, "said once on standard error");
  call("show_hud");
  const hud = await waitFor("the HUD", () => findWindows("Orvane HUD").find((id) => windowInfo(id).mapState === "IsViewable"));
  assert.deepEqual(windowInfo(hud).width, SCREEN.width);
  const shown = await shapedHud("shaped");
  copyFileSync(shown, join(artifacts, "e2e-no-compositor-hud.png"));
});

step("a click on a tile still reaches the window below", async () => {
  const recorder = await clickRecorder(`400x200+${SCREEN.width - 450}+10`, desktop.env);
  const before = recorder.clicks();
  clickAt(SCREEN.width - 32 - 100, 32 + 30);
  await waitFor("the click below the HUD", () => recorder.clicks() > before, 10000);
  recorder.process.kill();
});

step("a compositor started mid-ride makes the HUD transparent, drawn as the reference", async () => {
  compositor = spawn("xcompmgr", [], { env: desktop.env, stdio: "ignore" });
  await waitFor("the HUD to notice the compositor", () => app.log.includes("[hud] a compositing manager runs"), 20000);
  const shown = await settledHud("composited");
  const count = differing(shown, TOP_RIGHT, REFERENCE, TOP_RIGHT);
  assert.ok(count <= 400, `${count} pixels of the power group differ from ${REFERENCE} (see ${shown})`);
  assert.equal(differing(shown, BETWEEN, picture, BETWEEN, "2%"), 0, "transparent between the groups");
});

step("the compositor stopped mid-ride brings the shaped HUD back", async () => {
  compositor.kill();
  await waitFor("the HUD to notice the compositor gone", () => noCompositorLines() === 2, 20000);
  await shapedHud("shaped-again");
});
