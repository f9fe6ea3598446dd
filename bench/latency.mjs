// LAN frame → HUD DOM: from the moment the simulator hands a "trainer_data" frame to the socket
// to the moment the HUD's DOM holds its power, over a few hundred frames of a steady ride.
// - departure: the simulator runs under strace, whose wall-clock stamp of each socket write that
//   carries a trainer_data frame gives the time and the power it carried;
// - arrival: a benchmark build of the UI (build/bench-web, VITE_BENCH_LATENCY=1) logs
//   "[bench] power-shown POWER MS" once the DOM holds a new power; a host built to load its UI
//   from the development server (build/bench-host, ORVANE_DEV_UI) shows it, and writes the page
//   consoles to its output (ORVANE_DEBUG_PAGES=1).
// Both stamps are CLOCK_REALTIME milliseconds on the same machine.
// The display has a window manager, as a desktop has: without one GTK asks the X server on every
// frame whether a window manager has appeared (a round trip that blocks Orvane's main loop), and
// the headless X server, busy with the screen-sized HUD, answers in tens of milliseconds.
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launch, root, simBinary, stop } from "../e2e/harness.mjs";
import { rootNumbers } from "../e2e/window-manager.mjs";
import { median, percentile, processTree } from "./lib/procs.mjs";
import { fixed, save } from "./lib/results.mjs";
import { serveAsDevServer } from "./lib/static-server.mjs";
import { sleep, startOrvaneSignedIn, until } from "./lib/subjects.mjs";

const HOST = join(root, "build/bench-host/host/orvane");
const UI = join(root, "build/bench-web");
const TIME_FACTOR = 2; // two frames a second: a few hundred in a few minutes
const FRAMES = 300;
const RIDE_MS = (FRAMES / TIME_FACTOR) * 1500 + 60000; // repeated powers show no change

for (const built of [HOST, join(UI, "index.html")]) {
  if (!existsSync(built)) throw new Error(`latency: ${built} is not built (bench/run.sh latency builds it)`);
}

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

/** [ms, power] of each trainer_data frame the simulator wrote, in order. */
function departures(trace) {
  const frames = [];
  for (const line of trace.split("\n")) {
    if (!line.includes('\\"type\\":\\"trainer_data\\"')) continue;
    const at = line.match(/^(?:\d+\s+)?(\d+\.\d+) /);
    const power = line.match(/\\"power\\":(-?\d+(?:\.\d+)?)/);
    if (at && power) frames.push([Number(at[1]) * 1000, Math.floor(Number(power[1]) + 0.5)]);
  }
  return frames;
}

/** [ms, power] of each new power the HUD's DOM held. */
function arrivals(log) {
  return [...log.matchAll(/\[bench\] power-shown (\d+) (\d+(?:\.\d+)?)/g)].map((m) => [Number(m[2]), Number(m[1])]);
}

/** For each arrival, the latest frame before it that carried its power (each frame counts once). */
function latencies(frames, shown) {
  const out = [];
  let from = 0;
  for (const [at, power] of shown) {
    let match = -1;
    for (let i = from; i < frames.length && frames[i][0] <= at; i++) if (frames[i][1] === power) match = i;
    if (match < 0) continue;
    out.push(at - frames[match][0]);
    from = match + 1;
  }
  return out;
}

const windowManager = launch("openbox", ["--sm-disable"], process.env, "openbox");
await until("the window manager", () => rootNumbers("_NET_SUPPORTING_WM_CHECK").length > 0, 20000, 100).catch((error) => {
  throw new Error(`${error.message}; openbox wrote:\n${windowManager.log}`);
});
const ui = await serveAsDevServer(UI);
const app = await startOrvaneSignedIn({ appBinary: HOST, startSim: startTracedSimulator,
  simArgs: ["--time-factor", String(TIME_FACTOR)], extraEnv: { ORVANE_DEBUG_PAGES: "1" } });
let samples;
try {
  await app.startRide();
  const begin = app.app.log.length;
  await until(`${FRAMES} new powers on the HUD`, () => arrivals(app.app.log.slice(begin)).length >= FRAMES, RIDE_MS, 500)
    .catch((error) => {
      throw new Error(`${error.message}; the application wrote:\n${app.app.log.slice(-3000)}`);
    });
  await sleep(500);
  samples = latencies(departures(readFileSync(traceFile, "utf8")), arrivals(app.app.log.slice(begin)));
} finally {
  await app.stop();
  ui.close();
  await stop(windowManager);
  rmSync(traceFolder, { recursive: true, force: true });
}

const figures = { frames: samples.length, p50: median(samples), p99: percentile(samples, 99), max: Math.max(...samples) };
save("latency", figures);
console.log(`latency: LAN frame → HUD DOM over ${figures.frames} frames: p50 ${fixed(figures.p50, 1)} ms, p99 ${fixed(figures.p99, 1)} ms, max ${fixed(figures.max, 1)} ms`);
