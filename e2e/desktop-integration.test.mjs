// The application on desktops closer to a rider's than the bare test display: under a window
// manager with a menu bar along the top, and with an unlocked Secret Service holding the session.
import { describe, test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import { clickRecorder } from "./desktop.mjs";
import { artifacts, privateDesktop, startApp, startSimulator, stopAll } from "./harness.mjs";
import { lockKeyring, lookupSecret, privateBus, secretItems, unlockKeyring, unlockedKeyring } from "./keyring.mjs";
import { paintedSettingsWindow, pressSignIn } from "./settings-window.mjs";
import { signInByLink } from "./sign-in.mjs";
import { simControl } from "./sim.mjs";
import { activate } from "./tray.mjs";
import { activeWindow, menuBarDesktop } from "./window-manager.mjs";
import {
  clickAt, colourShare, findWindows, screenshot, sleep, unmap, waitFor, waitForAsync, windowInfo,
} from "./x11.mjs";

const APP_ID = "app.orvane.desktop";
const PANEL_HEIGHT = 32;
const PAPER = "#f2f1f5";
const JWT = /^[\w-]+\.[\w-]+\.[\w-]+$/;

const shots = join(artifacts, "desktop-integration");
mkdirSync(shots, { recursive: true });

const hudWindow = () => findWindows("Orvane HUD")[0];
const hudMapped = () => windowInfo(hudWindow()).mapState === "IsViewable";
const frame = ({ x, y, width, height }) => ({ x, y, width, height });
const readJson = (file) => JSON.parse(readFileSync(file, "utf8"));


/** A test whose failure report carries the application's output. */
const withLog = (name, appOf, body) =>
  test(name, async () => {
    try {
      await body();
    } catch (error) {
      error.message += `\n--- the application wrote:\n${appOf()?.log.slice(-4000) ?? ""}`;
      throw error;
    }
  });

/** Starts the simulator with a ride that waits for the test; `env` is pointed at it. */
async function simulator(env) {
  const sim = await startSimulator(["--scenario", "base-ride", "--start-after", "never", "--time-factor", "12"], env);
  Object.assign(env, { ORVANE_API_BASE_URL: sim.baseUrl, ORVANE_WEB_BASE_URL: sim.baseUrl });
  return simControl(sim.baseUrl);
}

describe("under a window manager with a menu bar along the top", () => {
  const desktop = privateDesktop();
  let env, control, app, recorder;

  before(async () => {
    env = await privateBus(desktop.env);
    await menuBarDesktop(desktop.home, env, { panelHeight: PANEL_HEIGHT });
    // An ordinary window where the HUD draws its heart-rate, energy and cadence tiles, which
    // keep to the bottom of the screen.
    recorder = await clickRecorder("80x150+40+700", env);
    control = await simulator(env);
    app = startApp(env);
    // Signed in by a link the service's page hands to a second launch.
    await paintedSettingsWindow();
    await signInByLink(await control.mintSession({ ttlSeconds: 900 }), { env, awaitStored: false });
  });

  after(async () => {
    await stopAll(); // the window manager, its panel and its bus too
    await desktop.remove();
  });

  withLog("a ride shows the HUD from the bottom of the bar to the bottom of the screen, full width", () => app, async () => {
    await waitForAsync("the signed-in application to poll the service", async () =>
      (await control.requests()).some((r) => r.path.startsWith("/api/v1/ride-stream") && r.auth === "valid"), 30000);
    unmap(await paintedSettingsWindow()); // the rider closes the settings window
    await control.startRide();
    await waitFor("the HUD to be mapped", hudMapped, 30000);

    const screen = windowInfo("root");
    const expected = { x: 0, y: PANEL_HEIGHT, width: screen.width, height: screen.height - PANEL_HEIGHT };
    // Absolute coordinates: a window manager may have put the window into a frame of its own.
    const placed = () => frame(windowInfo(hudWindow()));
    await waitFor("the HUD to take its place", () => JSON.stringify(placed()) === JSON.stringify(expected), 10000)
      .catch(() => assert.deepEqual(placed(), expected));
  });

  withLog("the HUD stays above a window the rider raises, and lets that window's clicks through", () => app, async () => {
    await waitForAsync("the trainer application to accept the pairing: the LAN feed is open", async () =>
      (await control.acceptedPairings()) > 0, 30000);
    const recorderId = findWindows("click-recorder")[0];
    execFileSync("xdotool", ["windowactivate", "--sync", recorderId]);
    assert.equal(activeWindow(), Number(recorderId), "the window manager raised the window");

    // The feed's heart-rate, energy and cadence tiles cover the window.
    const picture = join(shots, "hud-below-menu-bar.png");
    const target = windowInfo(recorderId);
    await waitFor("the HUD's tiles to be drawn over the raised window", () => {
      screenshot(picture);
      return colourShare(picture, frame(target), PAPER) > 0.3;
    }, 20000, 500);

    const before = recorder.clicks();
    clickAt(target.x + target.width / 2, target.y + target.height / 2);
    await waitFor("the click to reach the window under the HUD", () => recorder.clicks() > before, 5000);
  });
});

describe("with an unlocked Secret Service", () => {
  const desktop = privateDesktop();
  const authFile = join(desktop.dataFolder, "auth.json");
  const token = (key) => lookupSecret(env, { "xdg:schema": APP_ID, key });
  let env, control, app;

  before(async () => {
    env = await unlockedKeyring(desktop.env);
    control = await simulator(env);
    app = startApp(env);
  });

  after(async () => {
    await stopAll(); // the keyring and its bus too
    await desktop.remove();
  });

  withLog("a browser sign-in puts both tokens in the keyring's login collection, none in a file", () => app, async () => {
    await pressSignIn(join(shots, "signed-out.png"));
    await waitFor("the browser to reach the loopback receiver", () =>
      /^200 http:\/\/127\.0\.0\.1:\d+\/$/m.test(desktop.browserLog()), 30000);

    const [access, refresh] = await waitFor("both tokens in the keyring", () => {
      const pair = [token("accessToken"), token("refreshToken")];
      return pair.every(Boolean) && pair;
    }, 30000, 250);
    assert.match(access, JWT);
    assert.ok(refresh.length >= 16, "a refresh token");
    for (const key of ["accessToken", "refreshToken"])
      assert.deepEqual(secretItems(env, { key }).map((path) => path.replace(/\/\d+$/, "")),
        ["/org/freedesktop/secrets/collection/login"], `one ${key} item, in the login collection`);

    // auth.json keeps the rest of the session, readable by this user alone.
    const session = await waitFor("auth.json with the account", () =>
      existsSync(authFile) && readJson(authFile).email && readJson(authFile));
    assert.equal(session.email, "rider@orvane.test");
    assert.ok(!("accessToken" in session) && !("refreshToken" in session), `auth.json holds ${Object.keys(session)}`);
    assert.equal(statSync(authFile).mode & 0o777, 0o600);
    // Not in auth.json, nor in the web engine's storage, caches or any other file of the home.
    const inTheClear = spawnSync("grep", ["-rlsF", "-D", "skip", "-e", access, "-e", refresh, desktop.home],
      { encoding: "utf8" }).stdout.trim();
    assert.equal(inTheClear, "", "files holding a token");
    assert.ok(!app.log.includes("no Secret Service"), "the application found the keyring");
  });

  withLog("after a restart the application is still signed in and polls the service with the token", () => app, async () => {
    activate("quit", env);
    const exit = await Promise.race([app.exited, sleep(15000).then(() => "still running after 15 s")]);
    assert.deepEqual(exit, { code: 0, signal: null }, '"Quit Orvane" ends the application');
    await control.clearRequests();
    app = startApp(env);
    const polls = await waitForAsync("the restarted application to poll the ride stream", async () => {
      const polls = (await control.requests()).filter((r) => r.path.startsWith("/api/v1/ride-stream"));
      return polls.length >= 2 && polls;
    }, 60000);
    assert.deepEqual(polls.map((r) => [r.auth, r.status]), polls.map(() => ["valid", 200]));
    assert.ok(existsSync(authFile) && !/Token/.test(readFileSync(authFile, "utf8")), "auth.json still holds no token");
  });

  withLog("started while the keyring is locked, the application is signed in once it unlocks", () => app, async () => {
    activate("quit", env);
    const exit = await Promise.race([app.exited, sleep(15000).then(() => "still running after 15 s")]);
    assert.deepEqual(exit, { code: 0, signal: null }, '"Quit Orvane" ends the application');
    const tokens = [token("accessToken"), token("refreshToken")];
    assert.ok(tokens.every(Boolean), "the session is in the keyring");
    lockKeyring(env);
    await control.clearRequests();
    app = startApp(env);

    // The page is up and has asked for the session; the rider has not answered the keyring yet.
    await paintedSettingsWindow();
    await unlockKeyring(env);
    const polls = await waitForAsync("the application to poll the ride stream once the keyring unlocked", async () => {
      const polls = (await control.requests()).filter((r) => r.path.startsWith("/api/v1/ride-stream"));
      return polls.length >= 2 && polls;
    }, 60000);
    assert.deepEqual(polls.map((r) => [r.auth, r.status]), polls.map(() => ["valid", 200]));
    assert.ok(!app.log.includes("no Secret Service"), "the application waited for the keyring");
    const inTheClear = spawnSync("grep", ["-rlsF", "-D", "skip", ...tokens.flatMap((t) => ["-e", t]), desktop.home],
      { encoding: "utf8" }).stdout.trim();
    assert.equal(inTheClear, "", "files holding a token");
  });
});
