// Orvane on KDE Plasma: Debian's KWin headless on a virtual output with XWayland, and later Plasma's
// shell on it. KWin offers layer shell, so the HUD is an overlay-layer surface there, above a
// full-screen window and click-through. Until plasmashell runs no StatusNotifier host does, so the
// settings window says so; once its panel's system tray is there, the icon registers with it
// without a restart, its menu read from the dbusmenu export, and the notice goes. Checked through
// KWin itself: its screenshots and its pointer.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, copyFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before } from "node:test";
import { fileURLToPath } from "node:url";
import { artifacts, launch, removeTree, root, startApp, stepsInOrder, stopAll, testBridgeBinary } from "../harness.mjs";
import { testBridgeCall, trayMenu } from "../tray.mjs";
import { colourBox, sleep, waitFor } from "../x11.mjs";
import { python } from "./gnome-shell.mjs";
import { BETWEEN, REFERENCE, STEADY_RIDE, TOP_RIGHT, differing, referencePattern, settledPicture } from "./hud-checks.mjs";
import { missingKwin, startKwin } from "./kwin.mjs";

const SCREEN = { width: 1920, height: 1080 };
const FILM = fileURLToPath(new URL("./fullscreen_window.py", import.meta.url));
const SIGN_IN_BLUE = "#2667c8";
const shots = join(artifacts, "kde");

const skip = missingKwin();
let folder, kwin, app, film, picture;

before(async () => {
  if (skip) return;
  mkdirSync(shots, { recursive: true });
  folder = mkdtempSync(join(tmpdir(), "orvane-kde-"));
  kwin = await startKwin(folder, SCREEN);
  picture = referencePattern(join(folder, "desktop.png"), SCREEN);
});

after(async () => {
  await stopAll();
  await kwin?.stop();
  if (folder) removeTree(folder);
});

const step = stepsInOrder((error) => {
  if (app) error.message += `\n--- orvane wrote:\n${app.log.slice(-4000)}`;
  if (kwin) error.message += `\n--- kwin wrote (last lines):\n${kwin.compositor.log.split("\n").slice(-15).join("\n")}`;
});
const kdeStep = (name, body) => step(name, (t) => (skip ? t.skip(skip) : body(t)));
const call = (cmd, args = {}) => testBridgeCall({ window: "settings", cmd, args }, kwin.env);

function shot(name) {
  const path = join(shots, `${name}.png`);
  kwin.screenshot(path);
  return path;
}

kdeStep("a full-screen Wayland-native window shows the patterned desktop", async () => {
  film = launch(python, [FILM, "wayland film", picture, "0"], { ...kwin.env, GDK_BACKEND: "wayland" }, "wayland film");
  await waitFor("the window on screen", () => film.log.includes("mapped"), 20000);
  await waitFor("the pattern on the whole screen", () =>
    differing(shot("film"), BETWEEN, picture, BETWEEN, "2%") === 0, 20000, 500);
});

kdeStep("Orvane starts on KWin with its HUD on layer shell, and says that no tray shows its icon", async () => {
  app = startApp({ ...kwin.env, PATH: `${join(root, "e2e/bin")}:${process.env.PATH}`, ORVANE_TEST_BRIDGE: "1",
    ORVANE_DEBUG_PAGES: "1" }, [], testBridgeBinary);
  await waitFor("the settings page to ask whether a tray shows the icon", () =>
    app.log.includes("[bridge] settings: tray_presence"), 60000, 250);
  assert.doesNotMatch(app.log, /\[hud\]/, "no XWayland fallback where the compositor has layer shell");
  // The notice stands between the wordmark (the page's first white) and "Sign in", which sits
  // about 295 px below the wordmark's top with it and some 80 px less without it.
  let button, wordmark;
  await waitFor("the settings window's wordmark and Sign in button", () => {
    const picture = shot("settings");
    button = colourBox(picture, { x: 0, y: 0, ...SCREEN }, SIGN_IN_BLUE);
    wordmark = button && colourBox(picture, { x: button.x, y: button.y - 400, width: button.width, height: 400 }, "#ffffff");
    return wordmark;
  }, 30000, 500);
  const below = button.y - wordmark.y;
  assert.ok(below > 270 && below < 320, `"Sign in" ${below} px below the wordmark: the notice stands between them`);
});

kdeStep("Plasma's shell started later: its system tray takes the icon and its menu, the notice goes", async () => {
  await kwin.startPlasma();
  const items = await waitFor("the icon registered with Plasma's watcher and a host there", () => {
    try {
      const ask = (property) => execFileSync("gdbus", ["call", "--session", "--dest", "org.kde.StatusNotifierWatcher",
        "--object-path", "/StatusNotifierWatcher", "--method", "org.freedesktop.DBus.Properties.Get",
        "org.kde.StatusNotifierWatcher", property], { env: kwin.env, encoding: "utf8", timeout: 10000 });
      const registered = ask("RegisteredStatusNotifierItems");
      return ask("IsStatusNotifierHostRegistered").includes("true") &&
        registered.includes("/org/ayatana/NotificationItem/app_orvane_desktop") && registered;
    } catch {
      return false;
    }
  }, 60000, 500);
  assert.ok(items);
  // The menu as Plasma's tray draws it, from the dbusmenu export (asked again while the
  // application is still busy with the host's first questions).
  const drawn = await waitFor("the menu's export", () => {
    try {
      return trayMenu(kwin.env);
    } catch {
      return null;
    }
  }, 60000, 1000);
  const menu = drawn.filter((item) => !item.separator).map((item) => item.label);
  for (const label of ["Power", "Route rides", "Elevation Profile", "Settings", "Quit Orvane"]) assert.ok(menu.includes(label), label);
  await waitFor("the notice to go", () => {
    const picture = shot("settings-with-tray");
    const button = colourBox(picture, { x: 0, y: 0, ...SCREEN }, SIGN_IN_BLUE);
    const wordmark = button && colourBox(picture, { x: button.x, y: button.y - 400, width: button.width, height: 400 }, "#ffffff");
    return wordmark && button.y - wordmark.y < 240;
  }, 30000, 500);
});

kdeStep("the HUD is an overlay above the full-screen window, drawn as the reference, its clicks passing", async () => {
  call("show_hud");
  const shown = await settledPicture({
    screenshot: (path) => kwin.screenshot(path),
    send: () => call("plugin:event|emit_to", { target: "hud", event: "ride-data", payload: STEADY_RIDE }),
    path: join(shots, "hud.png"),
    shown: (path) => differing(path, TOP_RIGHT, picture, TOP_RIGHT, "2%") > 500,
    screen: SCREEN,
  });
  copyFileSync(shown, join(artifacts, "e2e-kde-hud.png"));
  // Layer shell: the whole output, no panel here, so the HUD's origin is the screen's. Its text is
  // drawn by GTK on Wayland, the reference's on X11: the digits come out a pixel or two wider, so
  // the tile is held to its place and the picture to a tenth of its pixels.
  const tile = colourBox(shown, { x: 1400, y: 0, width: 520, height: 150 }, "#f2f1f5");
  assert.deepEqual({ right: SCREEN.width - tile.x - tile.width, top: tile.y }, { right: 32, top: 32 }, "the power tile in its place");
  const count = differing(shown, TOP_RIGHT, REFERENCE, TOP_RIGHT);
  assert.ok(count <= (TOP_RIGHT.width * TOP_RIGHT.height) / 10, `${count} pixels of the power group differ from ${REFERENCE} (see ${shown})`);
  console.log(`# kde: ${count} pixels of the power group differ from the reference`);
  const target = { x: TOP_RIGHT.x + 200, y: TOP_RIGHT.y + 35 };
  kwin.click(target.x, target.y);
  const press = await waitFor("the click in the window below", () => film.log.match(/press (\d+) (\d+)/), 10000);
  assert.deepEqual([Number(press[1]), Number(press[2])], [target.x, target.y]);
  call("hide_hud");
  await waitFor("the HUD gone", () => differing(shot("hidden"), TOP_RIGHT, picture, TOP_RIGHT, "2%") === 0, 20000, 500);
  await sleep(200);
});
