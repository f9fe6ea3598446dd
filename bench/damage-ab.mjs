// Whole frames against frames of what changed, side by side: the steady and route rides in
// Orvane's HUD, each once with ORVANE_HUD_FULL_FRAMES=1 and once without, alternating, with the
// CPU of Orvane's process tree, of the display (the session's X server and compositor) and the
// HUD's frames over the same window. Run it in a headless session (scripts/headless-session.sh).
//
//   node bench/damage-ab.mjs [ROUNDS]
import { readFileSync, readdirSync } from "node:fs";
import { framesPerSecond, windowId } from "./lib/frames.mjs";
import { cpuSeconds, processTree } from "./lib/procs.mjs";
import { writeRides } from "./lib/rides.mjs";
import { sleep, startOrvaneSignedIn } from "./lib/subjects.mjs";

const RIDE_SETTLE_MS = 15000;
const WINDOW_SECONDS = 30;
const rounds = Number(process.argv[2] ?? 1);

const parentOf = (pid) => Number(readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ")[1]);
const nameOf = (pid) => readFileSync(`/proc/${pid}/comm`, "utf8").trim();
// The session's display: the X server and compositor beside the D-Bus session that runs us.
const session = parentOf(process.ppid);
const display = readdirSync("/proc").filter((n) => /^\d+$/.test(n)).map(Number)
  .filter((pid) => { try { return parentOf(pid) === session && /Xvfb|xcompmgr/.test(nameOf(pid)); } catch { return false; } });
const load = () => readFileSync("/proc/loadavg", "utf8").split(" ")[0];

async function ride(scenario, fullFrames) {
  const app = await startOrvaneSignedIn({ scenario, extraEnv: fullFrames ? { ORVANE_HUD_FULL_FRAMES: "1" } : {} });
  try {
    await app.startRide();
    await sleep(RIDE_SETTLE_MS);
    const tree = processTree(app.pid);
    const [tree0, display0, start] = [cpuSeconds(tree), cpuSeconds(display), Date.now()];
    const frames = await framesPerSecond(windowId("Orvane HUD"), WINDOW_SECONDS);
    const minutes = (Date.now() - start) / 60000;
    const cpu = (cpuSeconds(processTree(app.pid)) - tree0) / minutes;
    const shown = (cpuSeconds(display) - display0) / minutes;
    return { cpu, display: shown, frames: frames.perSecond, full: frames.full, load: load() };
  } finally {
    await app.stop();
  }
}

const paths = writeRides();
for (let round = 0; round < rounds; round++) {
  for (const name of ["steady", "route"]) {
    for (const fullFrames of [true, false]) {
      const r = await ride(paths[name], fullFrames);
      console.log(`${name} ${fullFrames ? "whole frames" : "damage only "}: tree ${r.cpu.toFixed(2)} s/min, display ${r.display.toFixed(2)} s/min, `
        + `${r.frames.toFixed(2)} frames/s (${r.full.toFixed(2)} whole), load ${r.load}`);
    }
  }
}
