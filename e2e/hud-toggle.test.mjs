// Hiding the HUD for a scene, as a rider does it mid-ride: the global shortcut (a key press on the
// X server, as a keyboard makes it), the command line (a second launch) and the application's
// actions on the session bus hide and show the HUD; the tray's item follows, read from the menu a
// tray host draws; the ride goes on meanwhile (LAN link, sleep guard, samples), so the HUD shows
// the current figures the moment it is back; the next ride shows it again. One launch, the
// simulator at twelve times real time; pictures in artifacts/hud-toggle/.
import { before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { plainDesktop } from "./desktop.mjs";
import { alive, artifacts, childProcesses, privateDesktop, root, secondLaunch, startApp, startSimulator, stepsInOrder, stopAll } from "./harness.mjs";
import { settingsWindow } from "./settings-window.mjs";
import { signInByLink } from "./sign-in.mjs";
import { simControl } from "./sim.mjs";
import { activate, trayMenu, waitForTray } from "./tray.mjs";
import { colourCount, colourShare, differingPixels, findWindows, screenshot, sleep, unmap, waitFor, waitForAsync, windowInfo } from "./x11.mjs";

const PAPER = "#f2f1f5";
// The power tiles at the top right and the elapsed-time tile at the bottom right of the 1920 x 1080 screen.
const TOP_RIGHT = { x: 1640, y: 34, width: 246, height: 54 };
const ELAPSED_TILE = { x: 1748, y: 852, width: 136, height: 64 };

const shots = join(artifacts, "hud-toggle");
const desktop = privateDesktop();
let sim, control, app;

const step = stepsInOrder((error) => {
  error.message += `\n--- the screen at the failure: ${shoot("failure.png")}`;
  error.message += `\n--- the application wrote:\n${app?.log.split("\n").filter((l) => !l.startsWith("[bridge]")).join("\n").slice(-4000) ?? ""}`;
});

const shoot = (name) => {
  const path = join(shots, name);
  screenshot(path);
  return path;
};
const hudMapped = () => {
  const [id] = findWindows("Orvane HUD");
  return id !== undefined && windowInfo(id).mapState === "IsViewable";
};
/** Whether the HUD's power tiles are drawn on screen, from a picture. */
const tilesShown = (picture) => colourShare(picture, TOP_RIGHT, PAPER) > 0.3;
/** The HUD's toggle as a tray host draws it. */
const toggleItem = () => {
  const { label, enabled } = trayMenu(desktop.env)[0];
  return { label, enabled };
};
const wakeProcess = () => childProcesses(app.pid).find((c) => c.args === "sleep infinity");
const pressShortcut = () => execFileSync("xdotool", ["key", "--clearmodifiers", "ctrl+alt+h"]);

/** Waits until the HUD is shown (or hidden) on screen, in its pixels too; resolves with the picture. */
async function hudOnScreen(shown, name) {
  await waitFor(`the HUD to be ${shown ? "shown" : "hidden"}`, () => hudMapped() === shown, 10000, 50);
  let picture;
  await waitFor(`the HUD's tiles ${shown ? "drawn" : "gone"}`, () => tilesShown((picture = shoot(name))) === shown, 10000, 100);
  return picture;
}

before(async () => {
  mkdirSync(shots, { recursive: true });
  await plainDesktop(desktop.home, desktop.env);
  sim = await startSimulator(["--scenario", join(root, "e2e/fixtures/free-ride.json"), "--start-after", "never",
    "--time-factor", "12", "--access-ttl", "3600"], desktop.env);
  control = simControl(sim.baseUrl);
  Object.assign(desktop.env, { ORVANE_API_BASE_URL: sim.baseUrl, ORVANE_WEB_BASE_URL: sim.baseUrl });
  app = startApp(desktop.env);
});

after(async () => {
  await stopAll();
  await desktop.remove();
});

step("signs in; outside a ride the tray's toggle is a greyed Show HUD", async () => {
  const settings = await settingsWindow();
  await waitFor("the settings page to paint", () =>
    windowInfo(settings).mapState === "IsViewable" && colourCount(settings) > 16, 60000, 500);
  shoot("0-settings.png");
  await signInByLink(await control.mintSession({ ttlSeconds: 3600 }), { env: desktop.env, dataFolder: desktop.dataFolder });
  unmap(settings);
  await waitForTray(desktop.env);
  assert.deepEqual(toggleItem(), { label: "Show HUD", enabled: false });
  pressShortcut(); // no ride: nothing to hide
  await sleep(500);
  assert.ok(!hudMapped());
});

step("the shortcut hides the HUD mid-ride and the ride goes on", async () => {
  const pairings = (await control.pairings()).length;
  await control.startRide();
  await hudOnScreen(true, "1-riding.png");
  await waitForAsync("the LAN link", async () => (await control.pairings()).slice(pairings).some((p) => p.accepted));
  await waitFor("the tray's Hide HUD", () => toggleItem().label === "Hide HUD", 10000, 200);
  assert.deepEqual(toggleItem(), { label: "Hide HUD", enabled: true });

  pressShortcut();
  await hudOnScreen(false, "2-hidden-by-shortcut.png");
  await waitFor("the tray's Show HUD", () => toggleItem().label === "Show HUD", 10000, 200);
  assert.deepEqual(toggleItem(), { label: "Show HUD", enabled: true });
  // Hidden for seconds of the ride (over a minute of it at this pace): the link and the sleep guard hold.
  const wake = wakeProcess();
  await sleep(5000);
  assert.ok(wake && alive(wake.pid), "the machine is kept awake");
  assert.equal((await control.pairings()).length, pairings + 1, "the LAN link was never dropped");
  assert.ok(!hudMapped(), "the ride's new samples do not bring the HUD back");
});

step("the command line shows it again with the current figures at once, and hides it", async () => {
  const before = shoot("3-before-showing.png");
  const shown = await secondLaunch(desktop.env, ["--toggle-hud"]);
  assert.equal(shown.code, 0, shown.log);
  const back = await hudOnScreen(true, "4-shown-by-command-line.png");
  // The elapsed time the HUD shows the moment it is back is the ride's, not the one it hid with.
  const hiddenWith = join(shots, "1-riding.png");
  assert.ok(differingPixels(hiddenWith, back, ELAPSED_TILE) > 20, "the elapsed-time tile moved on while hidden");
  assert.ok(differingPixels(before, back, TOP_RIGHT) > 100, "the tiles are drawn again");
  assert.ok(!findWindows("Orvane — Settings").some((id) => windowInfo(id).mapState === "IsViewable"),
    "a HUD option does not bring the settings window forward");

  assert.equal((await secondLaunch(desktop.env, ["--hide-hud"])).code, 0);
  await hudOnScreen(false, "5-hidden-by-command-line.png");
  assert.equal((await secondLaunch(desktop.env, ["--show-hud"])).code, 0);
  await hudOnScreen(true, "6-shown-again.png");
});

step("the desktop's actions hide it, and the ride that ends hidden leaves the next one shown", async () => {
  activate("hide-hud", desktop.env);
  await hudOnScreen(false, "7-hidden-by-action.png");
  await control.stopRide();
  await waitFor("the tray's greyed Show HUD", () => !toggleItem().enabled, 15000, 200);
  assert.deepEqual(toggleItem(), { label: "Show HUD", enabled: false });
  await sleep(6000); // past the end suppression
  await control.startRide();
  await hudOnScreen(true, "8-next-ride.png");
  assert.deepEqual(toggleItem(), { label: "Hide HUD", enabled: true });
  activate("toggle-hud", desktop.env);
  await hudOnScreen(false, "9-toggled-by-action.png");
});
