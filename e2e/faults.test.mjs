// One application through one long ride while the simulator plays faults one after another: the
// trainer application gone, a silent trainer, a service outage, answers past the time limit,
// a flood of malformed and oversized LAN frames, a flood of valid ones, server errors (a refresh among them), a rejected
// refresh, and a sign-in receiver held by a connection that never speaks. After each the application still answers, the
// ride goes on once the fault is cleared, and nothing stored is lost. At the end no token or
// pairing code may appear in anything the run logged.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readdirSync, readFileSync, readlinkSync, writeFileSync } from "node:fs";
import { connect } from "node:net";
import { join } from "node:path";
import {
  alive, artifacts, childProcesses, privateDesktop, root, startApp, startSimulator, stepsInOrder, stopAll,
} from "./harness.mjs";
import { assertRunLeakedNothing, secretWatch, separateOutput } from "./secrets.mjs";
import { pressSignIn } from "./settings-window.mjs";
import { signInByLink } from "./sign-in.mjs";
import { gapsBetween, simControl } from "./sim.mjs";
import { trayStates, waitForTray } from "./tray.mjs";
import { differingPixels, screenshot, sleep, waitFor, waitForAsync, windowMapped } from "./x11.mjs";
import { PANEL_KEYS } from "./contract.mjs";

const TIME_FACTOR = 10;
// The power tiles at the top right of the 1920 x 1080 screen.
const POWER_TILES = { x: 1640, y: 34, width: 246, height: 54 };
const CRASH = /terminate called|Segmentation fault|core dumped|AddressSanitizer|std::bad_alloc|\bSIG(SEGV|ABRT|BUS)\b/;

const shots = join(artifacts, "faults");
mkdirSync(shots, { recursive: true });
const desktop = privateDesktop();
const authFile = join(desktop.dataFolder, "auth.json");
const prefsFile = join(desktop.dataFolder, "hud-prefs.json");
const PREFS = { visibility: { ...Object.fromEntries(PANEL_KEYS.map((key) => [key, true])), segment: false } };
const secrets = secretWatch(authFile);
const logs = {};
let sim, control, app, output, stored, webProcesses;

const readText = (file) => readFileSync(file, "utf8");
const hudMapped = () => windowMapped("Orvane HUD");
const connectLines = () => app.log.split("\n").filter((line) => line.startsWith("[connect_ws] "));
// Whether the application's LAN link is open now, by what it last said of the link: the simulator
// records the pairings that open links, not their closing.
const lanOpen = () => connectLines().at(-1) === "[connect_ws] auth sent; state=open";
const rssKiB = () => Number(readText(`/proc/${app.pid}/status`).match(/VmRSS:\s+(\d+)/)[1]);


const step = stepsInOrder((error) => {
  screenshot(join(shots, "failure.png"));
  error.message += `\n--- the application wrote:\n${app?.log.slice(-4000) ?? ""}`;
});

/** A session minted by the simulator, its tokens counted among the run's secrets. */
async function mintedSession(ttlSeconds) {
  const session = await control.mintSession({ ttlSeconds });
  secrets.add(session.accessToken, session.refreshToken);
  return session;
}

/** Signs in by a second launch with an orvane:// link, the road a copied sign-in link takes; its output is kept. */
const signInWithLink = (session) => signInByLink(session, {
  env: desktop.env, dataFolder: desktop.dataFolder,
  onLaunch: (second) => (logs[`second launch ${Object.keys(logs).length}`] = { stdout: second.log, stderr: "" }),
});

/** The tray's menu model answers on the session bus within two seconds of being asked. */
function assertAnswers() {
  const states = trayStates(process.env, 2);
  assert.equal(states.segment, false, "the tray still shows the stored panel flags");
}

/** The HUD's power tiles change between two pictures a second and a half apart. */
async function hudShowsNewSamples(name) {
  const picture = (n) => join(shots, `${name}-${n}.png`);
  await waitForAsync(`new samples on the HUD after "${name}"`, async () => {
    screenshot(picture(1));
    await sleep(1500);
    screenshot(picture(2));
    return differingPixels(picture(1), picture(2), POWER_TILES) > 20;
  }, 30000, 500);
}

/**
 * What holds after every fault: the process alive without crash lines and its page renderers
 * the same, the HUD up, the tray answering, and the two store files as they were (`auth` gives
 * the session's expected content where the fault legitimately changed it).
 */
function assertUnharmed({ auth = stored.auth, hudUp = true } = {}) {
  assert.ok(alive(app.pid) && app.exitCode === null, "the application runs");
  assert.deepEqual(app.log.split("\n").filter((line) => CRASH.test(line)), [], "no crash lines");
  assert.deepEqual(renderers(), webProcesses, "the page renderers are the ones it started with");
  if (hudUp) assert.ok(hudMapped(), "the HUD is still up");
  assertAnswers();
  assert.equal(readText(authFile), auth, "auth.json is as it was");
  assert.equal(readText(prefsFile), stored.prefs, "hud-prefs.json is as it was");
  stored.auth = auth;
}

const renderers = () =>
  childProcesses(app.pid).filter((c) => /WebKit(Web|Network)Process/.test(c.args)).map((c) => c.pid).sort();

/** Holds a fault for `ms`, checking on the way that the application keeps answering. */
async function hold(faults, ms) {
  await control.setFaults(faults);
  const end = Date.now() + ms;
  while (Date.now() < end) {
    assertAnswers();
    await sleep(Math.min(2000, Math.max(0, end - Date.now())));
  }
}

/** Clears the faults of a step that broke the LAN link: a new pairing follows, the link opens, the HUD moves. */
async function clearAndSeeLanComeBack(name) {
  const pairings = await control.acceptedPairings();
  await control.clearFaults();
  await waitForAsync("a new accepted pairing: the LAN link is open", async () => (await control.acceptedPairings()) > pairings,
    30000);
  await hudShowsNewSamples(name);
}

const signInMode = (mode) =>
  fetch(`${sim.baseUrl}/sim/sign-in`, {
    method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify({ mode }),
  });

/** The listening TCP ports of a process (its threads share its descriptors). */
function listeningPorts(pid) {
  const inodes = new Set();
  for (const fd of readdirSync(`/proc/${pid}/fd`)) {
    try {
      const inode = readlinkSync(`/proc/${pid}/fd/${fd}`).match(/^socket:\[(\d+)\]$/)?.[1];
      if (inode) inodes.add(inode);
    } catch {
      // closed meanwhile
    }
  }
  return readText("/proc/net/tcp")
    .split("\n")
    .slice(1)
    .map((line) => line.trim().split(/\s+/))
    .filter((f) => f[3] === "0A" && inodes.has(f[9]))
    .map((f) => parseInt(f[1].split(":")[1], 16));
}

before(async () => {
  sim = await startSimulator(
    ["--scenario", join(root, "e2e/fixtures/fault-ride.json"), "--start-after", "never",
      "--time-factor", String(TIME_FACTOR), "--access-ttl", "75"],
    desktop.env,
  );
  control = simControl(sim.baseUrl);
  // The rider chose panels on an earlier day and is signed out. Sessions minted here live as
  // long as asked; those the service hands out on a refresh live 75 s.
  mkdirSync(desktop.dataFolder, { recursive: true });
  writeFileSync(prefsFile, JSON.stringify(PREFS));
  Object.assign(desktop.env, {
    ORVANE_API_BASE_URL: sim.baseUrl, ORVANE_WEB_BASE_URL: sim.baseUrl, ORVANE_DEBUG_PAGES: "1",
  });
  app = startApp(desktop.env);
  output = separateOutput(app);
  logs.orvane = output;
});

after(async () => {
  secrets.stop();
  await stopAll();
  await desktop.remove();
});

step("a connection to the sign-in receiver that never speaks is closed by its read limit, the receiver listens on; sign-in completes after", async () => {
  // The browser gets the waiting-list page, so only the silent connection reaches the receiver.
  await signInMode("waitlist");
  await waitForTray();
  const before = listeningPorts(app.pid);
  await pressSignIn(join(shots, "sign-in.png"));
  const [port] = await waitFor("the receiver to listen", () => {
    const fresh = listeningPorts(app.pid).filter((p) => !before.includes(p));
    return fresh.length && fresh;
  }, 20000);

  const opened = Date.now();
  const silent = connect(port, "127.0.0.1");
  let answer = "";
  silent.on("data", (d) => (answer += d));
  const closed = new Promise((resolve) => silent.on("close", resolve));
  while (!(await Promise.race([closed.then(() => true), sleep(2000).then(() => false)]))) {
    assertAnswers();
    assert.ok(Date.now() - opened < 20000, "the receiver still holds the silent connection after 20 s");
  }
  console.log(`# the receiver closed the silent connection after ${Date.now() - opened} ms`);
  assert.match(answer, /^HTTP\/1\.1 408 Request Timeout\r\n/, "it was answered with a time-out before being closed");
  assert.ok(listeningPorts(app.pid).includes(port), "the receiver still waits for the browser");
  assert.ok(!existsSync(authFile), "no sign-in came of it");
  assert.ok(alive(app.pid) && !app.log.split("\n").some((line) => CRASH.test(line)), "the application runs");

  await signInMode("page");
  await signInWithLink(await mintedSession(3600));
  stored = { auth: readText(authFile), prefs: readText(prefsFile) };
});

step("the ride is taken up with the LAN feed live", async () => {
  await control.startRide();
  await waitFor("the HUD to be mapped", hudMapped, 60000, 250);
  await waitForAsync("an accepted pairing: the LAN link is open", async () => (await control.acceptedPairings()) > 0, 60000);
  await hudShowsNewSamples("start");
  await control.clearRequests();
  await sleep(5000);
  console.log(`# ride-stream gaps while healthy: ${gapsBetween(await control.requests(), "/api/v1/ride-stream")} ms`);
  webProcesses = renderers();
  assert.ok(webProcesses.length >= 2, "the network process and the pages' web process are found");
  assertUnharmed();
});

step("the trainer application goes away without a word, and comes back", async () => {
  await hold({ lanDrop: true }, 5000);
  assert.ok(!lanOpen(), "the link was seen to close");
  assertUnharmed();
  await clearAndSeeLanComeBack("lanDrop");
  assertUnharmed();
});

step("a silent trainer is declared dead after its ping goes unanswered; the feed comes back", async () => {
  await control.setFaults({ trainerSilent: true });
  await waitFor("the silent link to be declared dead", () =>
    app.log.includes("[connect_ws] no frames or pong for ~10s — declaring link dead"), 25000);
  assertUnharmed();
  await clearAndSeeLanComeBack("trainerSilent");
  assertUnharmed();
});

step("a service outage: the LAN feed carries the ride; polling goes on once it ends", async () => {
  await hold({ serviceOutage: true }, 6000);
  await hudShowsNewSamples("serviceOutage");
  assertUnharmed();
  await control.clearFaults();
  await control.clearRequests();
  await sleep(6000);
  const answered = (await control.requests()).filter((r) => r.path === "/api/v1/ride-stream" && r.status === 200);
  assert.ok(answered.length >= 2, `ride-stream answered ${answered.length} times in 6 s after the outage`);
  assertUnharmed();
});

step("answers later than the 8 s limit are given up on; polling is back to every second after", async () => {
  await hold({ slowMs: 9000 }, 12000);
  await hudShowsNewSamples("slowMs");
  assertUnharmed();
  await control.clearFaults();
  await sleep(8000); // the last slow answer is given up on
  await control.clearRequests();
  // A poll still stuck behind a slow answer would leave a gap of 8 s or more; a busy machine may
  // stretch the one-second ones to a few.
  const gaps = await waitForAsync("three polls after the slow spell", async () => {
    const seen = gapsBetween(await control.requests(), "/api/v1/ride-stream");
    return seen.length >= 2 && seen;
  }, 30000, 500);
  assert.ok(Math.max(...gaps) < 7000, `ride-stream gaps after the slow spell: ${gaps} ms`);
  assertUnharmed();
});

step("a flood of malformed, binary and oversized LAN frames costs neither memory nor the ride", async () => {
  const rssBefore = rssKiB();
  await hold({ lanGarbage: true }, 8000);
  const rssAfter = rssKiB();
  assert.ok(sim.process.log.includes("[trainer] sending malformed frames (lanGarbage)"), "the burst was sent");
  assert.ok(app.log.includes("[connect_ws] read loop terminated"), "the oversized frame ended the link");
  // Each frame of 4 and 17 MiB is refused at its header, before its payload is read.
  assert.ok(rssAfter - rssBefore < 48 * 1024, `resident memory grew from ${rssBefore} to ${rssAfter} KiB`);
  console.log(`# resident memory across the flood: ${rssBefore} -> ${rssAfter} KiB`);
  assertUnharmed();
  await clearAndSeeLanComeBack("lanGarbage");
  assertUnharmed();
});

step("a flood of valid LAN messages, faster than the page takes them in, costs neither memory nor the ride", async () => {
  const rssBefore = rssKiB();
  const linesBefore = app.log.length;
  await hold({ lanFlood: true }, 8000);
  const rssAfter = rssKiB();
  assert.ok(sim.process.log.includes("(lanFlood)"), "the flood was sent");
  // The link reads on while the page keeps up, and ends when 64 messages or 4 MiB wait for it:
  // how fast the page takes them in depends on the machine, what the host holds does not.
  const dropped = app.log.slice(linesBefore).includes("[connect_ws] page not keeping up");
  // A link that read on regardless grew the host by about 46 MiB in these 8 s.
  assert.ok(rssAfter - rssBefore < 24 * 1024, `resident memory grew from ${rssBefore} to ${rssAfter} KiB`);
  console.log(`# resident memory across the valid-message flood: ${rssBefore} -> ${rssAfter} KiB (link dropped for a page behind: ${dropped})`);
  assertUnharmed();
  if (dropped) {
    await clearAndSeeLanComeBack("lanFlood");
  } else {
    await control.clearFaults();
    await hudShowsNewSamples("lanFlood");
  }
  assertUnharmed();
});

step("500s on every path: the LAN feed carries the ride, a failed refresh keeps the session, it succeeds after", async () => {
  await hold({ errorStatus: 500 }, 6000);
  await hudShowsNewSamples("errorStatus");
  assertUnharmed();

  // A sign-in link for the account already signed in, with a session within a minute of its end:
  // the engine keeps the ride, and its next token request refreshes, into a 500.
  await control.clearRequests();
  const short = await mintedSession(50);
  await signInWithLink(short);
  await waitForAsync("a refresh to be tried", async () =>
    (await control.requests()).some((r) => r.path === "/api/v1/auth/refresh" && r.status === 500), 30000);
  await hold({ errorStatus: 500 }, 3000);
  assertUnharmed({ auth: readText(authFile), hudUp: false });
  assert.equal(JSON.parse(stored.auth).refreshToken, short.refreshToken, "the session is kept");

  const pairings = await control.acceptedPairings();
  await control.clearFaults();
  const refreshed = await waitFor("the refreshed session", () => {
    const session = JSON.parse(readText(authFile));
    return session.refreshToken && session.refreshToken !== short.refreshToken && session;
  }, 20000);
  assert.equal(refreshed.email, "rider@orvane.test");
  await waitFor("the HUD to be up", hudMapped, 20000);
  await waitFor("the LAN link to be open", lanOpen, 20000);
  await hudShowsNewSamples("refresh");
  assert.equal(await control.acceptedPairings(), pairings, "the same LAN link throughout: the engine was not restarted");
  assertUnharmed({ auth: readText(authFile) });
});

step("a refresh the service rejects signs the rider out, the HUD stays; a new sign-in takes the ride up again", async () => {
  // The refreshed session lives 75 s and is refreshed in its last minute: within 15 s.
  await control.clearRequests();
  await control.setFaults({ refreshRejected: true });
  await waitFor("the session to be cleared", () => !JSON.parse(readText(authFile)).refreshToken, 30000);
  const refreshes = (await control.requests()).filter((r) => r.path === "/api/v1/auth/refresh").map((r) => r.status);
  assert.deepEqual(refreshes, [401], "one refresh, rejected");
  assertUnharmed({ auth: readText(authFile) });

  // Signing in again starts the engine afresh: the ride is taken up again with its LAN feed.
  await control.clearFaults();
  await signInWithLink(await mintedSession(3600));
  await waitFor("the ride to be taken up again", hudMapped, 20000);
  await waitFor("the LAN link to be open", lanOpen, 30000);
  await hudShowsNewSamples("sign-in");
  assertUnharmed({ auth: readText(authFile) });
});

// Runs whatever happened before, on what the run got as far as.
test("no token or pairing code reached any log: the application's with its page consoles, the simulator's, the browser's", async () => {
  const checked = await assertRunLeakedNothing({
    watch: secrets, control, logs, simLog: sim.process.log, browserLog: desktop.browserLog(),
  });
  console.log(`# ${checked.secrets} secrets compared with ${checked.lines} log lines`);
});
