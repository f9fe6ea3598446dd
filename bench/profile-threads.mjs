// Where a riding Orvane spends its CPU: seconds per minute of each thread of each of its
// processes over a short window, the busiest first. A diagnostic for the notes, not a figure.
import { readFileSync, readdirSync } from "node:fs";
import { processTree } from "./lib/procs.mjs";
import { sleep, startOrvaneSignedIn } from "./lib/subjects.mjs";

const WINDOW_MS = 15000;

function threadTicks(pids) {
  const ticks = new Map();
  for (const pid of pids) {
    const command = readFileSync(`/proc/${pid}/comm`, "utf8").trim();
    for (const tid of readdirSync(`/proc/${pid}/task`)) {
      const text = readFileSync(`/proc/${pid}/task/${tid}/stat`, "utf8");
      const name = text.slice(text.indexOf("(") + 1, text.lastIndexOf(")"));
      const fields = text.slice(text.lastIndexOf(")") + 2).split(" ");
      ticks.set(`${command}/${name} ${tid}`, Number(fields[11]) + Number(fields[12]));
    }
  }
  return ticks;
}

const app = await startOrvaneSignedIn();
try {
  if (process.argv[2] !== "idle") await app.startRide();
  await sleep(10000);
  const before = threadTicks(processTree(app.pid));
  await sleep(WINDOW_MS);
  const after = threadTicks(processTree(app.pid));
  const rows = [...after].map(([name, t]) => [name, ((t - (before.get(name) ?? 0)) / 100) * (60000 / WINDOW_MS)]);
  for (const [name, perMinute] of rows.sort((a, b) => b[1] - a[1]).slice(0, 12))
    console.log(`${perMinute.toFixed(2).padStart(7)} s/min  ${name}`);
} finally {
  await app.stop();
}
