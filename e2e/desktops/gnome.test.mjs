// Orvane on GNOME as riders have it: Debian's GNOME Shell, headless with one virtual monitor and
// XWayland, no tray until the AppIndicator extension is turned on mid-run. Orvane is started as
// the desktop starts it (its environment from the shell), and runs on XWayland there (the shell
// offers no layer shell). Checked through the shell itself: its screenshots, its pointer, the
// StatusNotifier watcher the extension brings and the menu's dbusmenu export.
//
// The HUD is drawn over full-screen windows that show the patterned desktop of e2e/hud-looks moved
// down by the HUD's top, so that its top-right group must match that test's reference picture.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { copyFileSync, mkdirSync, mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath } from "node:url";
import { artifacts, launch, removeTree, root, secondLaunch, startApp, stepsInOrder, stopAll, testBridgeBinary } from "../harness.mjs";
import { clickTrayItem, testBridgeCall, trayMenu } from "../tray.mjs";
import { colourBox, findWindows, sleep, waitFor, windowInfo } from "../x11.mjs";
import { APPINDICATOR_EXTENSION, missingGnome, python, startGnomeShell } from "./gnome-shell.mjs";
import { BETWEEN, REFERENCE, STEADY_RIDE, TOP_RIGHT, at, differing, referencePattern, settledPicture } from "./hud-checks.mjs";

const SCREEN = { width: 1920, height: 1080 };
const SIGN_IN_BLUE = "#2667c8";
const FILM = fileURLToPath(new URL("./fullscreen_window.py", import.meta.url));
const shots = join(artifacts, "gnome");

const skip = missingGnome();
let folder, gnome, app, film, picture, hudTop;

before(async () => {
  if (skip) return;
  mkdirSync(shots, { recursive: true });
  folder = mkdtempSync(join(tmpdir(), "orvane-gnome-"));
  gnome = await startGnomeShell(folder);
  // The X tools below ask the shell's XWayland.
  process.env.DISPLAY = gnome.env.DISPLAY;
  process.env.XAUTHORITY = gnome.env.XAUTHORITY;
  picture = referencePattern(join(folder, "desktop.png"), SCREEN);
});

after(async () => {
  await stopAll();
  await gnome?.stop();
  if (folder) removeTree(folder);
});

const step = stepsInOrder((error) => {
  if (app) error.message += `\n--- orvane wrote:\n${app.log.slice(-4000)}`;
  if (gnome) error.message += `\n--- gnome-shell wrote (last lines):\n${gnome.shell.log.split("\n").slice(-15).join("\n")}`;
});
const gnomeStep = (name, body) => step(name, (t) => (skip ? t.skip(skip) : body(t)));

const appEnv = () => ({ ...gnome.env, PATH: `${join(root, "e2e/bin")}:${process.env.PATH}`, ORVANE_TEST_BRIDGE: "1",
  ORVANE_DEBUG_PAGES: "1" });
const call = (cmd, args = {}) => testBridgeCall({ window: "settings", cmd, args }, gnome.env);

function shot(name) {
  const path = join(shots, `${name}.png`);
  gnome.screenshot(path);
  return path;
}

const settingsWindow = () => findWindows("Orvane — Settings").find((id) => windowInfo(id).mapState === "IsViewable");

/**
 * The settings window's "Sign in" button on the screen and how far below the page's wordmark (its
 * first white) it stands: about 295 px with the no-tray notice between them, some 80 px less
 * without; null while the window is not drawn.
 */
function signIn(name) {
  const id = settingsWindow();
  if (!id) return null;
  const { x, y, width, height } = windowInfo(id);
  const picture = shot(name);
  const button = colourBox(picture, { x, y, width, height: Math.round(height * 0.6) }, SIGN_IN_BLUE);
  const wordmark = button && colourBox(picture, { x: button.x, y, width: button.width, height: button.y - y }, "#ffffff");
  return wordmark && { button, below: button.y - wordmark.y };
}
const withNotice = (name) => {
  const seen = signIn(name);
  return seen && seen.below > 270 && seen.below < 320 && seen;
};

gnomeStep("GNOME Shell runs headless with XWayland and no tray", () => {
  assert.match(gnome.shellProperty("ShellVersion"), /'43\./);
  assert.throws(() => execFileSync("gdbus", ["call", "--session", "--dest", "org.kde.StatusNotifierWatcher",
    "--object-path", "/StatusNotifierWatcher", "--method", "org.freedesktop.DBus.Peer.Ping"],
  { env: gnome.env, stdio: "ignore", timeout: 10000 }), "no StatusNotifier watcher without the extension");
});

let noticed;
gnomeStep("without a tray, the settings window opens and says that it is the way back", async () => {
  app = startApp(appEnv(), [], testBridgeBinary);
  await waitFor("the settings page to ask whether a tray shows the icon", () =>
    app.log.includes("[bridge] settings: tray_presence"), 60000, 250);
  assert.match(app.log, /\[hud\] the Wayland compositor offers no layer shell: running on XWayland/);
  noticed = await waitFor("the notice above Sign in", () => withNotice("settings-no-tray"), 30000, 500);
});

gnomeStep("the settings window closes with Alt+F4 and the desktop entry's second launch opens it again", async () => {
  gnome.keys("0xffe9+0xffc1");
  await waitFor("the settings window to close", () => !settingsWindow(), 15000, 250);
  assert.ok(findWindows("Orvane — Settings").length > 0, "closing only hides the window");
  const second = await secondLaunch(gnome.env, [], testBridgeBinary);
  assert.equal(second.code, 0, second.log);
  const back = await waitFor("the settings window back, with its notice", () => withNotice("settings-again"), 20000, 500);
  assert.deepEqual(back, noticed, "the same page, in the same place");
});

gnomeStep("the AppIndicator extension turned on mid-run: the icon and its menu appear, the notice goes", async () => {
  const bar = { x: SCREEN.width - 400, y: 0, width: 400, height: 26 };
  const before = shot("top-bar-before");
  gnome.setExtensions([APPINDICATOR_EXTENSION]);
  const items = await waitFor("the icon registered with the extension's watcher", () => {
    try {
      const registered = execFileSync("gdbus", ["call", "--session", "--dest", "org.kde.StatusNotifierWatcher",
        "--object-path", "/StatusNotifierWatcher", "--method", "org.freedesktop.DBus.Properties.Get",
        "org.kde.StatusNotifierWatcher", "RegisteredStatusNotifierItems"], { env: gnome.env, encoding: "utf8", timeout: 10000 });
      return registered.includes("/org/ayatana/NotificationItem/app_orvane_desktop") && registered;
    } catch {
      return false;
    }
  }, 30000, 500);
  assert.ok(items);
  // The menu as the extension draws it, from the dbusmenu export.
  const menu = trayMenu(gnome.env).filter((item) => !item.separator).map((item) => item.label);
  for (const label of ["Power", "Route rides", "Elevation Profile", "Settings", "Quit Orvane"]) assert.ok(menu.includes(label), label);
  // The icon in the top bar's right-hand part.
  const drawn = await waitFor("the icon in the top bar", () => {
    const n = differing(before, bar, shot("top-bar-after"), bar, "20%");
    return n > 60 && n;
  }, 20000, 500);
  console.log(`# gnome: the top bar gained ${drawn} pixels with the icon`);
  // The settings window lost its notice: "Sign in" moves up by the notice's height.
  const without = await waitFor("the notice to go", () => {
    const seen = signIn("settings-with-tray");
    return seen && seen.below < noticed.below - 60 && seen;
  }, 20000, 500);
  assert.equal(without.button.x, noticed.button.x);
});

/** The HUD drawing the reference's ride, settled; returns the screenshot's path. */
const settledHud = (name) =>
  settledPicture({
    screenshot: (path) => gnome.screenshot(path),
    send: () => call("plugin:event|emit_to", { target: "hud", event: "ride-data", payload: STEADY_RIDE }),
    path: join(shots, `${name}.png`),
    shown: (path) => differing(path, at(TOP_RIGHT, hudTop), picture, TOP_RIGHT, "2%") > 500,
    screen: SCREEN,
  });

/** A full-screen window on `backend` showing the desktop picture moved down by the HUD's top. */
async function fullScreenFilm(backend) {
  film = launch(python, [FILM, `${backend} film`, picture, String(hudTop)], { ...gnome.env, GDK_BACKEND: backend },
    `${backend} film`);
  await waitFor(`the ${backend} window on screen`, () => film.log.includes("mapped"), 20000);
  await sleep(1000); // the full-screen animation
  return film;
}

/** The HUD's power group as the reference draws it, and the window below untouched between the groups. */
async function hudPicturesRight(backend) {
  const shown = await settledHud(`hud-over-${backend}`);
  const count = differing(shown, at(TOP_RIGHT, hudTop), REFERENCE, TOP_RIGHT);
  assert.ok(count <= 400, `${count} pixels of the power group differ from ${REFERENCE} (see ${shown})`);
  assert.equal(differing(shown, BETWEEN, picture, at(BETWEEN, -hudTop), "2%"), 0,
    "between the groups the window below shows, untouched");
  console.log(`# gnome: over the ${backend} window ${count} pixels of the power group differ from the reference`);
}

/** Clicks the power tile; resolves with where the window below received it, or null. */
async function clickOnTile() {
  const target = { x: TOP_RIGHT.x + 200, y: hudTop + TOP_RIGHT.y + 35 };
  gnome.click(target.x, target.y);
  const press = await waitFor("the click in the window below", () => film.log.match(/press (\d+) (\d+)/), 5000).catch(() => null);
  return { target, press: press && { x: Number(press[1]), y: Number(press[2]) } };
}

/** Shows the HUD, as a ride's start does; resolves with its window's frame on XWayland. */
async function showHud() {
  call("show_hud");
  const hud = await waitFor("the HUD on XWayland", () => findWindows("Orvane HUD").find((id) => windowInfo(id).mapState === "IsViewable"), 20000);
  return windowInfo(hud);
}

gnomeStep("the HUD covers the screen below the top bar", async () => {
  const frame = await showHud();
  hudTop = frame.y;
  assert.deepEqual({ x: frame.x, width: frame.width, height: frame.height + frame.y },
    { x: 0, width: SCREEN.width, height: SCREEN.height }, "the whole width, from below the top bar to the bottom");
  assert.ok(hudTop > 0 && hudTop < 60, `the top bar's height: ${hudTop}`);
  call("hide_hud");
});

// A ride starts while the rider watches something full screen.
gnomeStep("the HUD is above a full-screen Wayland-native window, its pictures right", async () => {
  await fullScreenFilm("wayland");
  await showHud();
  await hudPicturesRight("wayland");
  copyFileSync(join(shots, "hud-over-wayland.png"), join(artifacts, "e2e-gnome-hud.png"));
});

gnomeStep("a click on a tile reaches the full-screen Wayland-native window below", async (t) => {
  const { target, press } = await clickOnTile();
  if (!press) {
    // Mutter (43) picks an XWayland window by its Wayland surface, whose input region XWayland
    // leaves whole: the HUD's empty X input shape is not looked at, so its surface takes the
    // click, and XWayland can hand it on to X11 windows only.
    t.todo("on mutter the XWayland HUD takes a click meant for a Wayland-native window below");
    return;
  }
  assert.ok(Math.abs(press.x - target.x) <= 1 && Math.abs(press.y - target.y) <= 1, JSON.stringify({ target, press }));
});

gnomeStep("the HUD is above a full-screen X11 window and its clicks pass there too", async () => {
  call("hide_hud");
  film.kill();
  await fullScreenFilm("x11");
  await showHud();
  await hudPicturesRight("x11");
  const { target, press } = await clickOnTile();
  assert.ok(press, "the X11 window below received the click");
  assert.ok(Math.abs(press.x - target.x) <= 1 && Math.abs(press.y - target.y) <= 1, JSON.stringify({ target, press }));
});

gnomeStep("Quit Orvane in the tray's menu ends the application with status 0", async () => {
  film.kill();
  call("hide_hud");
  clickTrayItem("Quit Orvane", gnome.env);
  const { code } = await app.exited;
  assert.equal(code, 0);
});
