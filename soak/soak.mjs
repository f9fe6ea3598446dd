// The soak: an eight-hour ride played SOAK_TIME_FACTOR times faster than real time against the
// simulator, with the LAN link dropped every few minutes of real time, while every process of the
// application's tree is read every SOAK_SAMPLE_SECONDS. The readings go to
// artifacts/soak/processes.csv and the summary, printed last, sets the first quarter of the ride
// against the last. Exits 1 when a bound is broken, the LAN feed does not come back after a drop,
// or the HUD does not follow the ride to its end.
import { appendFileSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { mapped, sleep, until } from "../bench/lib/subjects.mjs";
import { median } from "../bench/lib/procs.mjs";
import { artifacts, privateDesktop, root, startApp, startSimulator, stopAll } from "../e2e/harness.mjs";
import { signInByLink } from "../e2e/sign-in.mjs";
import { simControl } from "../e2e/sim.mjs";
import { colourShare, screenshot } from "../e2e/x11.mjs";
import { readTree } from "./processes.mjs";
import { BOUND_TEXT, formatRows, summarise } from "./summary.mjs";

const setting = (name, fallback) => Number(process.env[name] ?? fallback);
const FACTOR = setting("SOAK_TIME_FACTOR", 20);
const SAMPLE_SECONDS = setting("SOAK_SAMPLE_SECONDS", 15);
const DROP_EVERY_SECONDS = setting("SOAK_DROP_EVERY_SECONDS", 180);
const DROP_SECONDS = setting("SOAK_DROP_SECONDS", 10);
const SCENARIO = process.env.SOAK_SCENARIO ?? join(root, "soak/eight-hours.json");

// The LAN feed is back when the trainer app accepts a pairing within this long after a drop.
const RECONNECT_MS = 20000;
// The HUD goes within this long after the trainer app said "stopped", unless the page lags behind.
const END_FOLLOW_MS = 15000;
// Riding, the engine asks the service once a second; fewer than this many a minute means it lags.
const MIN_POLLS_PER_MINUTE = 30;
// The elapsed-time tile at the bottom right of the 1920 x 1080 screen, on the HUD's paper colour.
const ELAPSED_TILE = { x: 1748, y: 852, width: 136, height: 64 };
const PAPER = "#f2f1f5";

const out = join(artifacts, "soak");
const csv = join(out, "processes.csv");
const problems = [];
const readings = [];
const pollsPerMinute = [];
let app, sim, control;
let riding = true;

const rideNow = async () => (await control.status()).ride;
const wallSeconds = (begin) => ((Date.now() - begin) / 1000).toFixed(1);

/** Signs the application in through an orvane:// link, as a second launch hands it over. */
async function signIn(desktop) {
  await until("the settings window", () => mapped("Orvane — Settings"), 90000, 200);
  // The page may not listen for links yet right after the window maps: the link is handed again.
  await signInByLink(await control.mintSession({ ttlSeconds: 3600 }), {
    env: desktop.env, dataFolder: desktop.dataFolder, ms: 90000, relaunchAfterMs: 5000, every: 200,
  });
}

/** Drops the LAN link every DROP_EVERY_SECONDS until `lastDropBefore` seconds of ride time. */
async function dropLanRepeatedly(lastDropBefore) {
  const drops = [];
  for (;;) {
    for (let waited = 0; waited < DROP_EVERY_SECONDS && riding; waited++) await sleep(1000);
    if (!riding || (await rideNow()).elapsedSeconds >= lastDropBefore) return drops;
    await control.setFaults({ lanDrop: true });
    await sleep(DROP_SECONDS * 1000);
    await control.setFaults({ lanDrop: false });
    const cleared = Date.now();
    const acceptedBefore = await control.acceptedPairings();
    const back = await until("a pairing after the drop", async () =>
      (await control.acceptedPairings()) > acceptedBefore, RECONNECT_MS, 250)
      .then(() => Date.now() - cleared, () => null);
    drops.push(back);
    if (back === null) problems.push(`the LAN feed did not come back within ${RECONNECT_MS} ms after drop ${drops.length}`);
    console.log(`LAN drop ${drops.length}: ${DROP_SECONDS} s, paired again ${back === null ? "never" : `after ${back} ms`}`);
  }
}

/** Reads the tree every SAMPLE_SECONDS until `stopAt` seconds of ride time. */
async function sampleUntil(stopAt, begin) {
  for (;;) {
    const ride = await rideNow();
    if (ride.state !== "started" || ride.elapsedSeconds >= stopAt) return;
    if (app.exitCode !== null || app.signalCode !== null) {
      problems.push(`the application ended during the ride (${app.exitCode ?? app.signalCode})`);
      return;
    }
    const polls = (await control.requests()).filter((r) => r.path.split("?")[0] === "/api/v1/ride-stream").length;
    await control.clearRequests();
    const tree = readTree(app.pid);
    if (readings.length > 0) pollsPerMinute.push((polls / SAMPLE_SECONDS) * 60);
    readings.push(tree);
    const at = wallSeconds(begin);
    for (const p of tree)
      appendFileSync(csv, [at, Math.round(ride.elapsedSeconds), p.name, p.pid, p.pssKib, p.rssKib, p.threads, p.fds,
        p.cpuSeconds.toFixed(2)].join(",") + "\n");
    const untilStop = (stopAt - ride.elapsedSeconds) / FACTOR;
    if (untilStop < SAMPLE_SECONDS) return sleep(untilStop * 1000);
    await sleep(SAMPLE_SECONDS * 1000);
  }
}

/** The last seconds of the ride: the HUD shows the elapsed-time tile, then goes with the ride. */
async function followTheEnd(length) {
  const lastSeconds = await until("the ride's last seconds", async () => {
    const ride = await rideNow();
    return ride.state !== "started" || ride.elapsedSeconds >= length - 3 * FACTOR ? ride : null;
  }, 10 * 60000, 200);
  const picture = join(out, "last-seconds.png");
  screenshot(picture);
  const tileShare = colourShare(picture, ELAPSED_TILE, PAPER);
  if (lastSeconds.state !== "started" || !mapped("Orvane HUD") || tileShare < 0.3)
    problems.push(`in the ride's last seconds the HUD was not showing its elapsed-time tile (paper share ${tileShare.toFixed(2)})`);

  await until("the simulator to end the ride", async () => (await rideNow()).state !== "started", 5 * 60000, 100);
  const stopped = Date.now();
  const followMs = await until("the HUD to go", () => !mapped("Orvane HUD"), END_FOLLOW_MS, 100)
    .then(() => Date.now() - stopped, () => null);
  if (followMs === null) problems.push(`the HUD was still up ${END_FOLLOW_MS} ms after the ride ended: the page lags behind`);
  return { tileShare, followMs };
}

function report({ begin, rideBegin, rideEnd, drops, end }) {
  const { rows, broken } = summarise(readings);
  problems.push(...broken);
  const first = readings[0], last = readings.at(-1);
  const cpu = (name) => {
    const a = first.find((p) => p.name === name), b = last.find((p) => p.name === name);
    return a && b ? `${name} ${(((b.cpuSeconds - a.cpuSeconds) / ((Date.now() - begin) / 1000)) * 100).toFixed(0)} %` : null;
  };
  const q = Math.max(1, Math.floor(pollsPerMinute.length / 4));
  const polls = [median(pollsPerMinute.slice(0, q)), median(pollsPerMinute.slice(-q))];
  if (polls[1] < MIN_POLLS_PER_MINUTE)
    problems.push(`the engine polled ${polls[1]} times a minute in the last quarter (riding pace 60): it lags behind`);
  const wallMinutes = (Date.now() - begin) / 60000;

  console.log("\n== soak summary");
  console.log(`ride ${(rideBegin / 3600).toFixed(2)} h → ${(rideEnd / 3600).toFixed(2)} h of ride time in ${wallMinutes.toFixed(1)} min `
    + `at ${FACTOR}×; ${readings.length} readings every ${SAMPLE_SECONDS} s; load ${readFileSync("/proc/loadavg", "utf8").split(" ").slice(0, 3).join(" ")}`);
  console.log(`LAN drops: ${drops.length} of ${DROP_SECONDS} s, every ${DROP_EVERY_SECONDS} s; paired again after `
    + `${drops.map((ms) => (ms === null ? "never" : `${(ms / 1000).toFixed(1)} s`)).join(", ") || "—"}`);
  console.log(`service polls a minute: ${polls[0]} in the first quarter, ${polls[1]} in the last (at least ${MIN_POLLS_PER_MINUTE})`);
  console.log(`CPU of one core over the run: ${rows.map((r) => cpu(r.name)).filter(Boolean).join(", ")}`);
  console.log(`end: elapsed-time tile shown in the last seconds (paper share ${end.tileShare.toFixed(2)}); `
    + `HUD gone ${end.followMs === null ? "never" : `${end.followMs} ms`} after the ride ended`);
  console.log(`first-quarter median → last-quarter median (growth); bound: ${BOUND_TEXT}`);
  for (const line of formatRows(rows)) console.log(line);
  console.log(problems.length ? `\nSOAK FAILED:\n- ${problems.join("\n- ")}` : "\nsoak passed: every process stayed inside its bound");
}

mkdirSync(out, { recursive: true });
writeFileSync(csv, "wall_s,ride_s,process,pid,pss_kib,rss_kib,threads,fds,cpu_s\n");
const desktop = privateDesktop();
try {
  sim = await startSimulator(["--scenario", SCENARIO, "--start-after", "never", "--time-factor", String(FACTOR)], desktop.env);
  control = simControl(sim.baseUrl);
  Object.assign(desktop.env, { ORVANE_API_BASE_URL: sim.baseUrl, ORVANE_WEB_BASE_URL: sim.baseUrl });
  app = startApp(desktop.env);
  await signIn(desktop);
  const accepted = await control.acceptedPairings();
  await control.startRide();
  await until("the HUD", () => mapped("Orvane HUD"), 60000, 200);
  await until("the LAN link", async () => (await control.acceptedPairings()) > accepted, 60000, 200);
  await sleep(5000); // the wake process and the first LAN samples
  const begin = Date.now();
  const { lengthSeconds: length, elapsedSeconds: rideBegin } = await rideNow();
  console.log(`soak: ${(length / 3600).toFixed(1)} h ride at ${FACTOR}× (about ${Math.round(length / FACTOR / 60)} min), `
    + `a reading every ${SAMPLE_SECONDS} s, a LAN drop of ${DROP_SECONDS} s every ${DROP_EVERY_SECONDS} s`);

  const dropping = dropLanRepeatedly(length - 60 * FACTOR).catch((error) => {
    problems.push(`LAN drops: ${error.message}`);
    return [];
  });
  await sampleUntil(length - 10 * FACTOR, begin);
  const rideEnd = (await rideNow()).elapsedSeconds;
  const end = await followTheEnd(length).catch((error) => {
    problems.push(error.message);
    return { tileShare: NaN, followMs: null };
  });
  riding = false;
  const drops = await dropping;
  if (readings.length < 8) problems.push(`only ${readings.length} readings: too few quarters to compare`);
  report({ begin, rideBegin, rideEnd, drops, end });
} catch (error) {
  problems.push(error.message);
  console.log(`\nSOAK FAILED: ${error.message}`);
} finally {
  if (app) writeFileSync(join(out, "orvane.log"), app.log);
  if (sim) writeFileSync(join(out, "ride-sim.log"), sim.process.log);
  riding = false;
  await stopAll();
  await desktop.remove();
}
process.exit(problems.length ? 1 : 0);
