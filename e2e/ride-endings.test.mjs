// How a ride ends when its feeds go quiet, and what a dropped LAN link does to a ride: the real
// application under Xvfb with a compositor and a session bus, one launch, against the simulator
// at twelve times real time. The first ride's plan runs out on a quiet feed. In the second the
// LAN link drops and comes back, then both feeds go quiet for good and the ride is held until
// the hold's ten-minute limit, which the pages' wall clock, run sixty times fast, reaches in
// seconds. The steps run in order; a step is skipped once an earlier one has failed.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { plainDesktop } from "./desktop.mjs";
import {
  alive, artifacts, childProcesses, privateDesktop, root, startApp, startSimulator, stepsInOrder, stopAll,
} from "./harness.mjs";
import { pageClock } from "./page-clock.mjs";
import { settingsWindow } from "./settings-window.mjs";
import { signInByLink } from "./sign-in.mjs";
import { gapsBetween, median, simControl } from "./sim.mjs";
import {
  colourBox, colourCount, colourShare, findWindows, screenshot, sleep, unmap, waitFor, waitForAsync, windowInfo,
} from "./x11.mjs";

const TIME_FACTOR = 12;
const PAGE_CLOCK_RATE = 60;
const STALE_HOLD_LIMIT_MS = 600_000;
// The first ride: a 300 s plan in a longer ride; the service goes quiet at 286 s of ride time, the
// LAN link at 290 s (after the service, so that the last sample the engine takes is the LAN's).
const PLAN_ENDS_QUIETLY = join(root, "e2e/fixtures/plan-ends-quietly.json");
const planned = JSON.parse(readFileSync(PLAN_ENDS_QUIETLY, "utf8"));
const PLAN_SECONDS = planned.workoutPlan.intervals.reduce((sum, i) => sum + i.durationSeconds, 0);
const LAN_QUIET_AT = planned.faults.find((f) => f.set.lanDrop).atSeconds;
const FREE_RIDE = join(root, "e2e/fixtures/free-ride.json");

const PAPER = "#f2f1f5";
const PLUM = "#254471";
const PLUM_60_ON_PAPER = "#7789a6";
// The bottom-left column (left 32 px, its foot 160 px above the bottom of the 1080 px screen); the
// connection indicator, a 24 px square, heads it.
const LEFT_COLUMN = { x: 32, y: 400, width: 24, height: 520 };

const shots = join(artifacts, "ride-endings");
const desktop = privateDesktop();
let clock, sim, control, app;
// Lines the application wrote, each with the wall time it arrived.
const lines = [];

const step = stepsInOrder((error) => {
  error.message += `\n--- the screen at the failure: ${shoot("failure.png")}`;
  // The pages' bridge calls, written with their consoles, would drown the rest.
  const log = lines.filter((l) => !l.text.startsWith("[bridge]")).map((l) => l.text).join("\n");
  error.message += `\n--- the application wrote:\n${log.slice(-6000)}`;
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
const wakeProcess = () => childProcesses(app.pid).find((c) => c.args === "sleep infinity");
const count = (text) => lines.filter((l) => l.text.includes(text)).length;
/** The engine's stale-hold lines since `since`, each with its msHeld. */
const staleHolds = (since) =>
  lines
    .filter((l) => l.at >= since && l.text.includes("[ride] stale-hold"))
    .map((l) => ({ at: l.at, msHeld: Number(l.text.match(/msHeld=(\d+)/)[1]) }));


async function startRide(scenario) {
  const response = await fetch(`${sim.baseUrl}/sim/ride/start`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(scenario ? { scenario } : {}),
    signal: AbortSignal.timeout(10000),
  });
  assert.equal(response.status, 200, await response.text());
}

/** Looks at the HUD every 200 ms; the function returned stops and gives when it was first seen unmapped. */
function watchHud() {
  let unmappedAt = null;
  const timer = setInterval(() => hudMapped() || (unmappedAt ??= Date.now()), 200).unref();
  return () => (clearInterval(timer), unmappedAt);
}

/** Waits for a ride's take-up and its live LAN link; resolves with the ride's wake process. */
async function takeUp(what) {
  const pairings = (await control.pairings()).length;
  await waitFor(`the HUD to be mapped for ${what}`, hudMapped, 30000, 100);
  const wake = await waitFor("the wake process", wakeProcess, 10000);
  await waitForAsync("the trainer application to accept a new pairing: the LAN link is open", async () =>
    (await control.pairings()).slice(pairings).some((p) => p.accepted));
  return wake;
}

/** After a ride ended: the machine may sleep again and the ride stream is asked every 3 s. */
async function checkIdleAgain(wake) {
  await waitFor("the wake process to end", () => !alive(wake.pid), 5000);
  await control.clearRequests();
  await sleep(10000); // at least three polls 3 s apart
  const gaps = gapsBetween(await control.requests(), "/api/v1/ride-stream");
  assert.ok(gaps.length >= 2, `ride-stream asked ${gaps.length + 1} times in 10 s`);
  assert.ok(median(gaps) > 2500 && median(gaps) < 4000, `ride-stream every ${median(gaps)} ms`);
}

/**
 * Pixels of the connection indicator that differ between two screenshots by more than the
 * edges' anti-aliasing, which varies with the column's fractional position.
 */
function glyphDifference(pngA, pngB) {
  const boxes = [pngA, pngB].map((png) => colourBox(png, LEFT_COLUMN, PAPER));
  if (boxes.some((column) => !column)) return NaN;
  const [a, b] = [pngA, pngB].map((png, i) => {
    const box = { x: LEFT_COLUMN.x, y: boxes[i].y, width: 24, height: 24 };
    const crop = `${png}.glyph.png`;
    spawnSync("convert", [png, "-crop", `${box.width}x${box.height}+${box.x}+${box.y}`, "+repage", crop]);
    return crop;
  });
  const result = spawnSync("compare", ["-metric", "AE", "-fuzz", "30%", a, b, "null:"], { encoding: "utf8" });
  return Number(result.stderr.trim().split(/\s/)[0]);
}

/**
 * The connection indicator's square, found as the top of the bottom-left column's paper. The
 * column grows as the ride's tiles appear, so each picture's own square is the one compared.
 */
function connectionIndicator(picture) {
  const column = colourBox(picture, LEFT_COLUMN, PAPER);
  assert.ok(column, "the bottom-left column shows");
  return { x: LEFT_COLUMN.x, y: column.y, width: 24, height: 24 };
}

before(async () => {
  mkdirSync(shots, { recursive: true });
  await plainDesktop(desktop.home, desktop.env);
  sim = await startSimulator(
    ["--scenario", PLAN_ENDS_QUIETLY, "--start-after", "never", "--time-factor", String(TIME_FACTOR),
      // Tokens that outlive the pages' fast clock: ten minutes of it pass in ten seconds.
      "--access-ttl", "86400"],
    desktop.env,
  );
  control = simControl(sim.baseUrl);
  Object.assign(desktop.env, { ORVANE_API_BASE_URL: sim.baseUrl, ORVANE_WEB_BASE_URL: sim.baseUrl });
  clock = pageClock(desktop.home);
  // The pages' consoles go to the application's output, the engine's stale-hold lines with them.
  app = startApp({ ...desktop.env, ...clock.env, ORVANE_DEBUG_PAGES: "1" });
  for (const stream of [app.stdout, app.stderr]) {
    let partial = "";
    stream.on("data", (chunk) => {
      const complete = (partial + chunk).split("\n");
      partial = complete.pop();
      for (const line of complete) lines.push({ at: Date.now(), text: line });
    });
  }
});

after(async () => {
  await stopAll();
  await desktop.remove();
});

step("signs in with an orvane:// link", async () => {
  const settings = await settingsWindow();
  // The link is handed to the settings page, which takes it once it has drawn its view.
  await waitFor("the settings page to paint", () =>
    windowInfo(settings).mapState === "IsViewable" && colourCount(settings) > 16, 60000, 500);
  await signInByLink(await control.mintSession({ ttlSeconds: 86400 }), { env: desktop.env, dataFolder: desktop.dataFolder });
  unmap(settings);
});

step("a plan that runs out on a quiet feed ends the ride at its planned end", async (t) => {
  await startRide();
  const wake = await takeUp("the planned ride");

  // When the LAN link goes quiet, on the wall clock, from the simulator's ride clock.
  const clockAtQuiet = planned.countdownSeconds + LAN_QUIET_AT;
  const quietAt = await waitForAsync("the ride to reach its quiet seconds", async () => {
    const asked = Date.now();
    const { ride } = await control.status();
    return ride.clockSeconds >= clockAtQuiet - 2 && asked + ((clockAtQuiet - ride.clockSeconds) / TIME_FACTOR) * 1000;
  }, 60000, 100);
  assert.ok(hudMapped(), "the ride is still taken up when its feeds go quiet");
  shoot("1-planned-ride.png");

  // The engine ends it when the last sample's elapsed seconds plus the quiet reach the plan's
  // length: some 11 s after the LAN's last sample (of second 289), not before.
  const planLeftMs = (PLAN_SECONDS - (LAN_QUIET_AT - 1)) * 1000;
  await waitFor("the HUD to be unmapped", () => !hudMapped(), planLeftMs + 30000, 100);
  const endedAfter = Math.round(Date.now() - quietAt);
  shoot("2-planned-ride-ended.png");
  t.diagnostic(`ended ${endedAfter} ms after the LAN went quiet; the plan had ${planLeftMs} ms left`);
  assert.ok(endedAfter > planLeftMs - 1500 && endedAfter < planLeftMs + 8000,
    `ended ${endedAfter} ms after the feeds went quiet; the plan had ${planLeftMs} ms left`);
  assert.ok(staleHolds(quietAt).length >= 3, "the ride was held on the quiet feed until then");
  assert.equal((await control.status()).ride.state, "started", "the simulator never said the ride stopped");
  await checkIdleAgain(wake);
});

let indicator;

step("the LAN link drops and comes back during a ride: the HUD stays and its connection glyph follows", async () => {
  // The ride begins with the LAN refused, so the first glyph is surely the relayed feed's cloud.
  await control.setFaults({ lanDrop: true });
  await startRide(FREE_RIDE);
  const relayedPicture = await waitFor("the HUD with its connection glyph", () => {
    if (!hudMapped()) return null;
    const picture = shoot("3-relayed-at-start.png");
    const column = colourBox(picture, LEFT_COLUMN, PAPER);
    return column && colourShare(picture, { ...LEFT_COLUMN, y: column.y, height: 24 }, PLUM) > 0.02 && picture;
  }, 30000, 250);
  await control.clearFaults();
  await takeUp("the free ride");
  const lanPicture = await waitFor("the Wi-Fi glyph", () => {
    const picture = shoot("3-lan.png");
    return glyphDifference(relayedPicture, picture) > 30 && picture;
  }, 10000, 250);
  indicator = connectionIndicator(lanPicture);
  assert.ok(colourShare(lanPicture, indicator, PLUM) > 0.02, "the glyph is drawn in plum");

  const hudWatch = watchHud();
  const closed = count("[connect_ws] task ending; state=closed");
  const pairings = (await control.pairings()).length;
  await control.setFaults({ lanDrop: true });
  await waitFor("the link to close", () => count("[connect_ws] task ending; state=closed") > closed, 10000);
  const cloudPicture = await waitFor("the cloud glyph", () => {
    const picture = shoot("4-relayed.png");
    return glyphDifference(lanPicture, picture) > 30 && picture;
  }, 10000, 250);
  assert.ok(colourShare(cloudPicture, connectionIndicator(cloudPicture), PLUM) > 0.02, "the relayed feed is not shown as stale");
  assert.ok(!(await control.pairings()).slice(pairings).some((p) => p.accepted), "no pairing while the link is refused");

  await control.clearFaults();
  await waitForAsync("a new accepted pairing", async () =>
    (await control.pairings()).slice(pairings).some((p) => p.accepted), 20000);
  await waitFor("the Wi-Fi glyph to come back", () =>
    glyphDifference(lanPicture, shoot("5-lan-again.png")) <= 8, 10000, 250);
  assert.equal(hudWatch(), null, "the HUD stayed mapped throughout");
  assert.equal((await control.status()).ride.state, "started");
});

step("a ride without a plan held on a quiet feed ends when the hold reaches ten minutes of the page's clock", async (t) => {
  const wake = wakeProcess();
  assert.ok(wake, "the ride holds the machine awake");
  clock.setRate(PAGE_CLOCK_RATE);
  await sleep(1500); // read within a second
  const since = Date.now();
  await control.setFaults({ staleFeed: true });
  await sleep(500);
  await control.setFaults({ lanDrop: true });

  await waitFor("the stale hold", () => staleHolds(since).length > 0, 10000, 100);
  const hudWatch = watchHud();
  await waitFor("the stale indicator, its glyph dimmed", () => {
    const picture = shoot("6-held-stale.png");
    return colourShare(picture, indicator, PLUM) < 0.005 && colourShare(picture, indicator, PLUM_60_ON_PAPER) > 0.02;
  }, 5000, 250);

  await waitFor("the HUD to be unmapped", () => !hudMapped(), 60000, 100);
  const endedAt = Date.now();
  shoot("7-hold-ended.png");
  const holds = staleHolds(since);
  const [first, last] = [holds[0], holds.at(-1)];
  // Every second of wall time is a minute of the page's; the hold ends with the first poll past it.
  const rate = (last.msHeld - first.msHeld) / (last.at - first.at);
  t.diagnostic(`held ${endedAt - first.at} ms of wall time; ${holds.length} held polls, the last at msHeld=${last.msHeld}; ` +
    `the page's clock ran ${rate.toFixed(1)} times fast`);
  assert.ok(rate > PAGE_CLOCK_RATE / 2, `the page's clock ran ${rate.toFixed(1)} times fast`);
  // No poll was held past the limit, and the HUD stayed until the page's clock had reached it
  // (give or take two wall seconds of log latency), however seldom a busy machine let it poll.
  assert.ok(last.msHeld < STALE_HOLD_LIMIT_MS, `the last held poll saw ${last.msHeld} ms of hold`);
  const heldAtEnd = first.msHeld + (endedAt - first.at) * PAGE_CLOCK_RATE;
  assert.ok(heldAtEnd > STALE_HOLD_LIMIT_MS - 2 * PAGE_CLOCK_RATE * 1000, `the HUD went after ${heldAtEnd} ms of hold`);
  assert.ok((hudWatch() ?? endedAt) >= last.at, "the HUD stayed mapped until after the last held poll");
  assert.ok(endedAt - first.at > 5000, `held ${endedAt - first.at} ms of wall time`);
  assert.equal((await control.status()).ride.state, "started", "the simulator never said the ride stopped");
  await checkIdleAgain(wake);
});
