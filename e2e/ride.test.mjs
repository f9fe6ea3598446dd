// One ride from sign-in to the HUD and back, as a rider sees it: the real application under
// Xvfb with a compositor and a session bus, against the simulator at twelve times real time.
// The steps run in order on one ride; a step is skipped once an earlier one has failed.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import { clickRecorder, PATTERN, patternedDesktop } from "./desktop.mjs";
import {
  alive, artifacts, childProcesses, privateDesktop, root, startApp, startSimulator, stepsInOrder, stopAll,
} from "./harness.mjs";
import { assertRunLeakedNothing, secretWatch, separateOutput } from "./secrets.mjs";
import { pressSignIn } from "./settings-window.mjs";
import { signInByLink } from "./sign-in.mjs";
import { gapsBetween, median, simControl } from "./sim.mjs";
import { PANEL_KEYS } from "./contract.mjs";
import { activate, trayStates } from "./tray.mjs";
import {
  clickAt, colourBox, colourShare, cropPicture, differingPixels, findWindows, regionColours, screenshot, sleep, unmap, waitFor,
  waitForAsync, windowInfo,
} from "./x11.mjs";

const TIME_FACTOR = 12;
const PAPER = "#f2f1f5";
// Places on the 1920 x 1080 screen: the power tiles at the top right, the elapsed-time tile at
// the bottom right, the middle where the count-down and the signed-out notice appear, and two
// stretches where the HUD page draws nothing, either side of the count-down's digits.
const TOP_RIGHT = { x: 1640, y: 34, width: 246, height: 54 };
const ELAPSED_TILE = { x: 1748, y: 852, width: 136, height: 64 };
const MIDDLE = { x: 760, y: 470, width: 400, height: 140 };
// The band of the top-right group, whose main tile's glyph takes the colour of the drift from
// the target: the bolt beside the power (about 11 x 18 px), the heart beside a heart rate (18 x 16).
const GLYPH_BAND = { x: 1300, y: 32, width: 588, height: 72 };
const DRIFT_COLOURS = ["#00b83d", "#f9da61", "#b83100"];
// The middle of the newest message's tile, centred with its foot 160 px above the bottom.
const MESSAGE = { x: 900, y: 898, width: 120, height: 14 };
const EMPTY = [
  { x: 200, y: 200, width: 360, height: 400 },
  { x: 1350, y: 150, width: 300, height: 560 },
];

const shots = join(artifacts, "ride");
const desktop = privateDesktop();
const authFile = join(desktop.dataFolder, "auth.json");
const prefsFile = join(desktop.dataFolder, "hud-prefs.json");
let sim, control, app, recorder, wakePid;
// Every token and pairing code of the run, and every log it produced, for the check at the end.
const secrets = secretWatch(authFile);
const logs = {};
// A running process's two streams apart; a finished second launch's output as it was kept.
const keepLog = (name, child) => {
  logs[name] = child.stdout ? separateOutput(child) : { stdout: child.log, stderr: "" };
  return child;
};

const step = stepsInOrder((error) => {
  error.message += `\n--- the screen at the failure: ${shoot("failure.png")}`;
  error.message += `\n--- the application wrote:\n${app?.log.slice(-4000) ?? ""}`;
  error.message += `\n--- the browser stand-in visited:\n${desktop.browserLog()}`;
});

/** The box of the drift-coloured glyph in the top-right group, if one shows. */
const driftGlyph = (picture) => DRIFT_COLOURS.map((colour) => colourBox(picture, GLYPH_BAND, colour)).find(Boolean);
const readJson = (file) => JSON.parse(readFileSync(file, "utf8"));
const hudWindow = () => findWindows("Orvane HUD")[0];
const hudMapped = () => windowInfo(hudWindow()).mapState === "IsViewable";
const shoot = (name) => {
  const path = join(shots, name);
  screenshot(path);
  return path;
};
const rideStatus = async () => (await control.status()).ride;
const waitForRide = (what, probe, ms = 60000) =>
  waitForAsync(what, async () => probe(await rideStatus()), ms);


/** The exit of `child`, or a note that it still runs after `ms`. */
const exitWithin = (child, ms) =>
  Promise.race([child.exited, sleep(ms).then(() => ({ code: `still running after ${ms} ms` }))]);


before(async () => {
  mkdirSync(shots, { recursive: true });
  await patternedDesktop(desktop.home, desktop.env);
  // Created before the application, so it lies under the HUD wherever the HUD is opaque.
  recorder = await clickRecorder(`${TOP_RIGHT.width}x${TOP_RIGHT.height}+${TOP_RIGHT.x}+${TOP_RIGHT.y}`, desktop.env);
  sim = await startSimulator(
    ["--scenario", join(root, "e2e/fixtures/long-ride.json"), "--start-after", "never",
      "--time-factor", String(TIME_FACTOR), "--access-ttl", "75"],
    desktop.env,
  );
  control = simControl(sim.baseUrl);
  Object.assign(desktop.env, {
    ORVANE_API_BASE_URL: sim.baseUrl, ORVANE_WEB_BASE_URL: sim.baseUrl, ORVANE_DEBUG_PAGES: "1",
  });
  app = keepLog("orvane", startApp(desktop.env));
});

after(async () => {
  secrets.stop();
  await stopAll();
  await desktop.remove();
});

step("signs in by the default-browser road and keeps the session readable by this user only", async () => {
  const id = await pressSignIn(join(shots, "0-signed-out.png"));

  // The stand-in browser opened the service's page, which sent it on to the loopback receiver.
  await waitFor("the browser to reach the loopback receiver", () =>
    /^200 http:\/\/127\.0\.0\.1:\d+\/$/m.test(desktop.browserLog()));
  assert.match(desktop.browserLog(), new RegExp(`^200 ${sim.baseUrl}/login$`, "m"));

  const session = await waitFor("auth.json with the session", () =>
    existsSync(authFile) && readJson(authFile).refreshToken && readJson(authFile));
  assert.equal(session.email, "rider@orvane.test");
  assert.match(session.accessToken, /^[\w-]+\.[\w-]+\.[\w-]+$/);
  assert.equal(statSync(authFile).mode & 0o777, 0o600);
  assert.ok(!/eyJ/.test(app.log), "no token in the application's log");

  // The rider closes the settings window; the desktop alone is the picture to compare with, once
  // the window's place shows nothing but the checkerboard.
  const { x, y, width, height } = windowInfo(id);
  unmap(id);
  await waitFor("the desktop where the settings window was", () => {
    const picture = shoot("0-desktop.png");
    const place = { x, y, width, height };
    return colourShare(picture, place, PATTERN.light) + colourShare(picture, place, PATTERN.dark) > 0.99;
  }, 10000, 200);
});

step("takes the ride up: the HUD covers the screen, the machine is kept awake, the LAN feed is live", async () => {
  await control.clearRequests();
  await control.startRide();
  await waitFor("the HUD to be mapped", hudMapped, 30000, 100);

  const hud = windowInfo(hudWindow());
  const screen = windowInfo("root");
  assert.deepEqual(
    { x: hud.x, y: hud.y, width: hud.width, height: hud.height },
    { x: 0, y: 0, width: screen.width, height: screen.height },
    "the whole primary display (its work area begins at the top)",
  );
  // The HUD counts the seconds before the start down locally, in the middle of the screen. Each
  // digit shows for part of its second, so only the middle is taken, often, to catch one on a
  // busy machine too.
  const middleDesktop = cropPicture(join(shots, "0-desktop.png"), MIDDLE, join(shots, "0-desktop-middle.png"));
  const middleNow = join(shots, "1-countdown.png");
  const wholeMiddle = { x: 0, y: 0, width: MIDDLE.width, height: MIDDLE.height };
  await waitFor("the count-down", () => {
    screenshot(middleNow, MIDDLE);
    return differingPixels(middleDesktop, middleNow, wholeMiddle) > 2000;
  }, 20000, 50);

  const wake = await waitFor("the wake process", () =>
    childProcesses(app.pid).find((c) => c.args === "sleep infinity"));
  wakePid = wake.pid;

  await waitForAsync("the trainer application to accept the pairing: the LAN link is open", async () =>
    (await control.pairings()).some((p) => p.accepted));

  // Polling every second while riding (every 3 s when no ride runs); a busy machine stretches
  // the gaps a little, never to the idle pace.
  await control.clearRequests();
  const gaps = await waitForAsync("five ride-stream requests", async () => {
    const between = gapsBetween(await control.requests(), "/api/v1/ride-stream");
    return between.length >= 4 && between;
  }, 30000, 500);
  assert.ok(median(gaps) > 700 && median(gaps) < 3000, `ride-stream every ${median(gaps)} ms`);
});

step("draws the first interval over the desktop and lets clicks through", async () => {
  await waitForRide("the first interval", (r) => r.state === "started" && r.elapsedSeconds >= 20);
  await sleep(1500); // the HUD follows the LAN feed within a second
  const picture = shoot("2-first-interval.png");
  const desktopPicture = join(shots, "0-desktop.png");

  assert.ok(colourShare(picture, TOP_RIGHT, PAPER) > 0.3, "the top-right tiles show the paper colour");
  for (const region of EMPTY) {
    assert.ok(regionColours(picture, region) >= 2, "the checkerboard shows, not a flat fill");
    assert.equal(differingPixels(desktopPicture, picture, region), 0, `the desktop shows through at ${JSON.stringify(region)}`);
  }

  const before = recorder.clicks();
  clickAt(TOP_RIGHT.x + 60, TOP_RIGHT.y + TOP_RIGHT.height / 2);
  await waitFor("the click to reach the window under the power tile", () => recorder.clicks() > before, 5000);
});

step("shows a heart-rate interval", async () => {
  await waitForRide("the heart-rate interval", (r) => r.elapsedSeconds >= 200);
  await waitFor("the heart beside the heart rate", () => {
    const glyph = driftGlyph(shoot("3-heart-rate-interval.png"));
    return glyph && glyph.width >= 16 && glyph.width > glyph.height;
  }, 5000, 250);
});

step("the tray hides a panel at once and stores every panel's flag", async () => {
  assert.equal(trayStates().totalTime, true);
  assert.ok(colourShare(shoot("4-before-toggle.png"), ELAPSED_TILE, PAPER) > 0.3, "the elapsed-time tile shows");

  activate("totalTime");
  await waitFor("the elapsed-time tile to go", () => colourShare(shoot("4-after-toggle.png"), ELAPSED_TILE, PAPER) < 0.02,
    3000, 200);
  assert.equal(trayStates().totalTime, false, "the menu shows it unticked");

  const { visibility } = await waitFor("hud-prefs.json", () => existsSync(prefsFile) && readJson(prefsFile));
  assert.deepEqual(Object.keys(visibility).sort(), [...PANEL_KEYS].sort());
  assert.deepEqual(Object.entries(visibility).filter(([, shown]) => shown !== true), [["totalTime", false]]);
});

step("shows the ride's messages", async () => {
  assert.ok(colourShare(join(shots, "0-desktop.png"), MESSAGE, PAPER) < 0.01, "no paper there on the desktop");
  await waitForRide("the energy block's message", (r) => r.elapsedSeconds >= 440);
  await waitFor("the message tile", () => colourShare(shoot("5-messages.png"), MESSAGE, PAPER) > 0.3, 5000, 250);
});

step("a refresh the service rejects signs the rider out, and the HUD says so", async () => {
  const desktopPicture = join(shots, "0-desktop.png");
  // The count-down ran in wall-clock seconds, longer than the simulator's fast ride time.
  await waitFor("the middle to be empty", () => differingPixels(desktopPicture, shoot("6-before-sign-out.png"), MIDDLE) === 0,
    75000, 1000);

  await control.setFaults({ lanDrop: true, refreshRejected: true });
  // Access tokens live 75 s and are refreshed in their last minute: within 15 s.
  await waitFor("the session to be cleared", () => !readJson(authFile).refreshToken, 30000, 250);
  await waitFor("the signed-out notice", () => differingPixels(desktopPicture, shoot("6-signed-out.png"), MIDDLE) > 2000,
    5000, 250);
});

step("a second launch with an orvane:// link signs in again, and the LAN feed comes back", async () => {
  await control.clearFaults();
  const pairingsBefore = (await control.pairings()).length;
  const minted = await control.mintSession({ ttlSeconds: 900 });
  secrets.add(minted.accessToken, minted.refreshToken);
  const second = await signInByLink(minted, {
    env: desktop.env, dataFolder: desktop.dataFolder, onLaunch: (launched) => keepLog("orvane (second launch)", launched),
  });
  assert.ok(!second.log.includes(minted.accessToken), "the second launch does not log the token");
  assert.equal(readJson(authFile).accessToken, minted.accessToken);

  await waitForAsync("a new pairing with the trainer application", async () => {
    const pairings = await control.pairings();
    return pairings.length > pairingsBefore && pairings.at(-1).accepted;
  }, 30000);
  // The second launch brought the settings window back, showing the account; the rider closes it.
  const settings = findWindows("Orvane — Settings")[0];
  await waitFor("the settings window to come back", () => windowInfo(settings).mapState === "IsViewable");
  unmap(settings);
  const desktopPicture = join(shots, "0-desktop.png");
  await waitFor("the notice to go", () => differingPixels(desktopPicture, shoot("7-back-live.png"), MIDDLE) === 0,
    10000, 250);
});

step('the ride ends by "stopped": the HUD goes, sleep is allowed, polling slows', async () => {
  await waitForRide("the end of the ride", (r) => r.state === "stopped" || r.state === "idle", 150000);
  await waitFor("the HUD to be unmapped", () => !hudMapped(), 20000);
  await waitFor("the wake process to end", () => !alive(wakePid), 5000);
  shoot("8-after-the-ride.png");

  await control.clearRequests();
  await sleep(10000);
  const gaps = gapsBetween(await control.requests(), "/api/v1/ride-stream");
  assert.ok(gaps.length >= 2, `ride-stream asked ${gaps.length + 1} times in 10 s`);
  assert.ok(median(gaps) > 2500 && median(gaps) < 4000, `ride-stream every ${median(gaps)} ms`);
});

step('"Quit Orvane" ends the application with status 0; after a restart the tray remembers the panel', async () => {
  activate("quit");
  assert.deepEqual(await exitWithin(app, 15000), { code: 0, signal: null });
  assert.ok(!alive(wakePid), "no wake process is left");

  app = keepLog("orvane (restarted)", startApp(desktop.env));
  const states = await waitFor("the restarted application's tray actions", () => {
    try {
      return trayStates();
    } catch {
      return null; // not on the bus yet
    }
  }, 30000, 500);
  assert.equal(states.totalTime, false);
  assert.equal(states.power, true);
  activate("quit");
  assert.deepEqual(await exitWithin(app, 15000), { code: 0, signal: null });
});

// Runs whatever happened before, on what the run got as far as.
test("no token or pairing code reached any log: the application's with its page consoles, the simulator's, the browser's", async () => {
  const checked = await assertRunLeakedNothing({
    watch: secrets, control, logs, simLog: sim.process.log, browserLog: desktop.browserLog(),
  });
  console.log(`# ${checked.secrets} secrets compared with ${checked.lines} log lines`);
});
