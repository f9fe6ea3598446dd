// LAN frame → HUD DOM: from the moment the simulator hands a "trainer_data" frame to the socket
// to the moment the HUD's DOM holds its ride second, over six hundred frames of a steady ride.
// - departure: the simulator runs under strace, whose wall-clock stamp of each socket write that
//   carries a trainer_data frame gives the time and the ride second it carried;
// - hops: a benchmark build of the UI (build/bench-web, VITE_BENCH=1) stamps each ride second on
//   the console as the engine takes the frame in, hands the publication to the bridge and gets
//   control back, and as the HUD takes it in and its DOM shows it ("[bench] HOP SECOND MS"); a
//   host built to load its UI from the development server (build/bench-host, ORVANE_DEV_UI) shows
//   it, and writes the page consoles to its output (ORVANE_DEBUG_PAGES=1).
// All stamps are CLOCK_REALTIME milliseconds on the same machine.
// The display has a window manager, as a desktop has: without one GTK asks the X server on every
// frame whether a window manager has appeared (a round trip that blocks Orvane's main loop), and
// the headless X server, busy with the screen-sized HUD, answers in tens of milliseconds.
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launch, simBinary, stop } from "../e2e/harness.mjs";
import { rootNumbers } from "../e2e/window-manager.mjs";
import { benchHost, benchUi, requireBenchBuilds, stamps } from "./lib/bench-build.mjs";
import { median, percentile, processTree } from "./lib/procs.mjs";
import { fixed, save } from "./lib/results.mjs";
import { serveAsDevServer } from "./lib/static-server.mjs";
import { sleep, startOrvaneSignedIn, until } from "./lib/subjects.mjs";

const TIME_FACTOR = 4; // four frames a second: six hundred in under three minutes
const FRAMES = 600;
const RIDE_MS = (FRAMES / TIME_FACTOR) * 1500 + 60000;

requireBenchBuilds("latency");

const traceFolder = mkdtempSync(join(tmpdir(), "bench-latency-"));
const traceFile = join(traceFolder, "ride-sim.trace");

/** The simulator under strace, which stamps each write to a socket. */
async function startTracedSimulator(args, env) {
  const traced = launch("strace", ["-f", "-qq", "-ttt", "-e", "trace=write,writev,sendmsg,sendto", "-s", "65536",
    "-o", traceFile, simBinary, "--port", "0", "--ws-port", "0", ...args], env, "ride-sim (traced)");
  const ready = await until("the simulator to listen", () =>
    traced.log.split("\n").find((line) => line.startsWith("{") && line.includes('"ready":true')), 30000, 50);
  // The simulator ends first, so that strace follows it out rather than leave it running.
  const killStrace = traced.kill.bind(traced);
  traced.kill = (signal) => {
    for (const pid of processTree(traced.pid).slice(1)) process.kill(pid, signal);
    return killStrace(signal);
  };
  return { process: traced, ...JSON.parse(ready) };
}

/** Ride second → ms of the first trainer_data frame the simulator wrote for it. */
function departures(trace) {
  const frames = new Map();
  for (const line of trace.split("\n")) {
    if (!line.includes('\\"type\\":\\"trainer_data\\"')) continue;
    const at = line.match(/^(?:\d+\s+)?(\d+\.\d+) /);
    const second = line.match(/\\"elapsedSeconds\\":(-?\d+(?:\.\d+)?(?:[eE][-+]?\d+)?)/);
    if (at && second && !frames.has(Number(second[1]))) frames.set(Number(second[1]), Number(at[1]) * 1000);
  }
  return frames;
}

/** The road's hops in order, each from the stamp before it. */
const HOPS = ["lan-received", "published", "sent", "received", "shown"];

/** Per ride second shown on the HUD: the time of each hop and the whole road. */
function roads(trace, log) {
  const frames = departures(trace);
  const hops = HOPS.map((hop) => stamps(log, hop));
  const shown = hops.at(-1);
  const out = [];
  for (const [second, at] of shown) {
    const left = frames.get(second);
    if (left === undefined || hops.some((h) => !h.has(second))) continue;
    const times = [left, ...hops.map((h) => h.get(second))];
    out.push({ total: at - left, legs: times.slice(1).map((t, i) => t - times[i]) });
  }
  return out;
}

const windowManager = launch("openbox", ["--sm-disable"], process.env, "openbox");
await until("the window manager", () => rootNumbers("_NET_SUPPORTING_WM_CHECK").length > 0, 20000, 100).catch((error) => {
  throw new Error(`${error.message}; openbox wrote:\n${windowManager.log}`);
});
const ui = await serveAsDevServer(benchUi);
const app = await startOrvaneSignedIn({ appBinary: benchHost, startSim: startTracedSimulator,
  simArgs: ["--time-factor", String(TIME_FACTOR)], extraEnv: { ORVANE_DEBUG_PAGES: "1" } });
let samples;
try {
  await app.startRide();
  const begin = app.app.log.length;
  await until(`${FRAMES} ride seconds on the HUD`, () => stamps(app.app.log.slice(begin), "shown").size >= FRAMES, RIDE_MS, 500)
    .catch((error) => {
      throw new Error(`${error.message}; the application wrote:\n${app.app.log.slice(-3000)}`);
    });
  await sleep(500);
  samples = roads(readFileSync(traceFile, "utf8"), app.app.log.slice(begin));
} finally {
  await app.stop();
  ui.close();
  await stop(windowManager);
  rmSync(traceFolder, { recursive: true, force: true });
}

const totals = samples.map((s) => s.total);
const legs = ["simulator → engine", ...HOPS.slice(1).map((hop, i) => `${HOPS[i]} → ${hop}`)].map((name, i) => {
  const times = samples.map((s) => s.legs[i]);
  return { name, p50: median(times), p99: percentile(times, 99) };
});
// The hops of the frames in the slowest hundredth: where the p99 comes from.
const slowest = [...samples].sort((a, b) => b.total - a.total).slice(0, Math.max(1, Math.ceil(samples.length / 100)));
const slowLegs = legs.map((_, i) => median(slowest.map((s) => s.legs[i])));
const figures = { frames: samples.length, p50: median(totals), p99: percentile(totals, 99), max: Math.max(...totals),
  legs: legs.map((leg, i) => ({ ...leg, slowest: slowLegs[i] })) };
save("latency", figures);
console.log(`latency: LAN frame → HUD DOM over ${figures.frames} frames: p50 ${fixed(figures.p50, 1)} ms, p99 ${fixed(figures.p99, 1)} ms, max ${fixed(figures.max, 1)} ms`);
for (const leg of figures.legs)
  console.log(`  ${leg.name}: p50 ${fixed(leg.p50, 1)}, p99 ${fixed(leg.p99, 1)}, in the slowest 1 % ${fixed(leg.slowest, 1)} ms`);
