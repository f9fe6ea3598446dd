// Where a signed-in, idle Orvane spends its CPU and who wakes: for each thread of each of its
// processes, CPU ms a minute and wake-ups a minute (context switches) over a window, the busiest
// first, and each process's total. A diagnostic for the notes, not a figure.
//
//   scripts/headless-session.sh node bench/idle-profile.mjs [WINDOW_SECONDS] [PERF_DATA]
//
// With PERF_DATA, `perf record -g` samples the processes over the same window into that file
// (`perf report -i PERF_DATA --sort comm,dso` then shows where the time went).
import { spawn } from "node:child_process";
import { readFileSync, readdirSync } from "node:fs";
import { processTree, readProcFile } from "./lib/procs.mjs";
import { sleep, startOrvaneSignedIn } from "./lib/subjects.mjs";

const WINDOW_SECONDS = Number(process.argv[2] ?? 60);
const PERF_DATA = process.argv[3];
const SETTLE_MS = 15000;

/** Run time (ns) and context switches of every thread of the processes, by "process/thread tid". */
function threads(pids) {
  const seen = new Map();
  for (const pid of pids) {
    const command = readProcFile(`/proc/${pid}/comm`)?.trim();
    let tids = [];
    try {
      tids = readdirSync(`/proc/${pid}/task`);
    } catch {
      continue;
    }
    for (const tid of tids) {
      const status = readProcFile(`/proc/${pid}/task/${tid}/status`);
      const schedstat = readProcFile(`/proc/${pid}/task/${tid}/schedstat`);
      if (!status || !schedstat) continue;
      const name = status.match(/^Name:\s+(.*)$/m)?.[1] ?? "?";
      const switches = ["voluntary_ctxt_switches", "nonvoluntary_ctxt_switches"]
        .map((field) => Number(status.match(new RegExp(`^${field}:\\s+(\\d+)`, "m"))?.[1] ?? 0))
        .reduce((a, b) => a + b, 0);
      seen.set(`${pid} ${command}/${name} ${tid}`, { ns: Number(schedstat.split(" ")[0]), switches });
    }
  }
  return seen;
}

const app = await startOrvaneSignedIn();
try {
  await sleep(SETTLE_MS);
  const load = readFileSync("/proc/loadavg", "utf8").split(" ")[0];
  const tree = processTree(app.pid);
  const perf = PERF_DATA
    ? spawn("perf", ["record", "-g", "-F", "999", "-o", PERF_DATA, "-p", tree.join(","), "--", "sleep", String(WINDOW_SECONDS)], {
        stdio: "ignore",
      })
    : null;
  const before = threads(tree);
  const start = process.hrtime.bigint();
  await sleep(WINDOW_SECONDS * 1000);
  const wall = Number(process.hrtime.bigint() - start) / 1e9;
  const after = threads(processTree(app.pid));
  if (perf) await new Promise((resolve) => perf.once("exit", resolve));
  const perMinute = 60 / wall;
  const rows = [...after].map(([name, t]) => {
    const was = before.get(name) ?? { ns: 0, switches: 0 };
    return { name, ms: ((t.ns - was.ns) / 1e6) * perMinute, wakes: (t.switches - was.switches) * perMinute };
  });
  const processes = new Map();
  for (const row of rows) {
    const key = row.name.split("/")[0];
    const sum = processes.get(key) ?? { ms: 0, wakes: 0 };
    processes.set(key, { ms: sum.ms + row.ms, wakes: sum.wakes + row.wakes });
  }
  const total = rows.reduce((sum, row) => sum + row.ms, 0);
  console.log(`idle, ${wall.toFixed(0)} s window, load ${load} at its start: ${total.toFixed(0)} ms of CPU a minute in all`);
  for (const [name, p] of [...processes].sort((a, b) => b[1].ms - a[1].ms))
    console.log(`${p.ms.toFixed(1).padStart(8)} ms/min ${p.wakes.toFixed(0).padStart(6)} wakes/min  ${name}`);
  console.log("threads:");
  for (const row of rows.sort((a, b) => b.ms - a.ms).filter((row) => row.ms > 0.05 || row.wakes > 0))
    console.log(`${row.ms.toFixed(1).padStart(8)} ms/min ${row.wakes.toFixed(0).padStart(6)} wakes/min  ${row.name}`);
} finally {
  await app.stop();
}
