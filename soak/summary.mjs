// The soak's verdict per process: the median of the first quarter of the readings against the
// median of the last quarter, and whether the growth stays inside the bounds below.
import { median } from "../bench/lib/procs.mjs";

/** How far a process may grow between the first and the last quarter of the ride. */
export const BOUNDS = {
  memory: { share: 0.1, mib: 20 }, // PSS and RSS: 10 % of the first-quarter median + 20 MiB
  threads: 2,
  fds: 4,
};
export const BOUND_TEXT = "PSS and RSS ≤ 10 % + 20 MiB, threads ≤ +2, fds ≤ +4; same pid throughout";

const mib = (kib) => kib / 1024;

function quarters(values) {
  const q = Math.max(1, Math.floor(values.length / 4));
  return { first: median(values.slice(0, q)), last: median(values.slice(-q)) };
}

/**
 * `readings` holds one array of process readings per sample. Returns a row per process and the
 * broken bounds.
 */
export function summarise(readings) {
  const names = [...new Set(readings.flat().map((p) => p.name))];
  const rows = [], broken = [];
  for (const name of names) {
    const series = readings.map((sample) => sample.find((p) => p.name === name));
    const present = series.filter(Boolean);
    const pids = new Set(present.map((p) => p.pid));
    if (present.length < readings.length || pids.size > 1)
      broken.push(`${name}: present in ${present.length} of ${readings.length} readings with pid ${[...pids].join(", ")}`);
    const figure = (key) => quarters(present.map((p) => p[key]));
    const pss = figure("pssKib"), rss = figure("rssKib"), threads = figure("threads"), fds = figure("fds");
    const row = {
      name,
      pssMiB: [mib(pss.first), mib(pss.last)],
      rssMiB: [mib(rss.first), mib(rss.last)],
      threads: [threads.first, threads.last],
      fds: [fds.first, fds.last],
    };
    rows.push(row);
    for (const key of ["pssMiB", "rssMiB"]) {
      const [first, last] = row[key];
      const allowed = first * BOUNDS.memory.share + BOUNDS.memory.mib;
      if (last - first > allowed)
        broken.push(`${name}: ${key} grew ${(last - first).toFixed(1)} MiB, more than ${allowed.toFixed(1)} MiB`);
    }
    for (const key of ["threads", "fds"]) {
      const [first, last] = row[key];
      if (last - first > BOUNDS[key]) broken.push(`${name}: ${key} grew from ${first} to ${last}`);
    }
  }
  return { rows, broken };
}

const pair = ([first, last], digits) =>
  `${first.toFixed(digits)} → ${last.toFixed(digits)} (${last - first >= 0 ? "+" : ""}${(last - first).toFixed(digits)})`;

export function formatRows(rows) {
  return rows.map((r) =>
    `${r.name.padEnd(8)} PSS ${pair(r.pssMiB, 1)} MiB   RSS ${pair(r.rssMiB, 1)} MiB   threads ${pair(r.threads, 0)}   fds ${pair(r.fds, 0)}`);
}
