// What a process and everything it started cost, read from /proc: proportional set size,
// threads, open descriptors and CPU time.
import { readFileSync, readdirSync } from "node:fs";

const TICKS_PER_SECOND = 100;

/** A /proc file's text, or null when its process ended meanwhile. */
export const readProcFile = (path) => {
  try {
    return readFileSync(path, "utf8");
  } catch {
    return null; // the process ended meanwhile
  }
};

/** Fields of /proc/PID/stat after the command name (index 0 is the state). */
function statFields(pid) {
  const text = readProcFile(`/proc/${pid}/stat`);
  return text ? text.slice(text.lastIndexOf(")") + 2).split(" ") : null;
}

/** The pid and every live descendant of it. */
export function processTree(rootPid) {
  const parentOf = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    const fields = statFields(name);
    if (fields) parentOf.set(Number(name), Number(fields[1]));
  }
  const tree = [rootPid];
  for (let i = 0; i < tree.length; i++) {
    for (const [pid, parent] of parentOf) if (parent === tree[i]) tree.push(pid);
  }
  return tree.filter((pid) => parentOf.has(pid));
}

/** The number in a "Name:  123 kB" line of a /proc status or smaps text; NaN where there is none. */
export const procField = (text, name) => Number(text?.match(new RegExp(`^${name}:\\s+(\\d+)`, "m"))?.[1] ?? NaN);

/** The open descriptors of a process; NaN once it has ended. */
export function fdCount(pid) {
  try {
    return readdirSync(`/proc/${pid}/fd`).length;
  } catch {
    return NaN;
  }
}

/** Memory (PSS, MiB), threads and open descriptors of the processes together. */
export function footprint(pids) {
  let pssKb = 0, threads = 0, fds = 0;
  for (const pid of pids) {
    // A process that ended meanwhile adds nothing.
    pssKb += procField(readProcFile(`/proc/${pid}/smaps_rollup`), "Pss") || 0;
    threads += procField(readProcFile(`/proc/${pid}/status`), "Threads") || 0;
    fds += fdCount(pid) || 0;
  }
  return { pssMiB: pssKb / 1024, threads, fds, processes: pids.length };
}

/** CPU seconds (user + system, reaped children included) of the processes together. */
export function cpuSeconds(pids) {
  let ticks = 0;
  for (const pid of pids) {
    const f = statFields(pid);
    if (f) ticks += Number(f[11]) + Number(f[12]) + Number(f[13]) + Number(f[14]);
  }
  return ticks / TICKS_PER_SECOND;
}

/** Nanoseconds on a CPU of every thread of the processes (finer than `cpuSeconds`). */
export function runNanoseconds(pids) {
  let ns = 0;
  for (const pid of pids) {
    let tasks = [];
    try {
      tasks = readdirSync(`/proc/${pid}/task`);
    } catch {
      continue;
    }
    for (const tid of tasks) ns += Number(readProcFile(`/proc/${pid}/task/${tid}/schedstat`)?.split(" ")[0] ?? 0);
  }
  return ns;
}

/** CPU seconds per minute of a process tree over `seconds` of wall time. */
export async function cpuPerMinute(rootPid, seconds) {
  const pids = () => processTree(rootPid);
  const before = cpuSeconds(pids());
  const start = process.hrtime.bigint();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const wall = Number(process.hrtime.bigint() - start) / 1e9;
  // Processes that started during the window were not in `before`; their time counts too.
  return ((cpuSeconds(pids()) - before) / wall) * 60;
}

export const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

export const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
};

/** A process's parent pid and command name, or null once it has ended. */
function parentAndName(pid) {
  const text = readProcFile(`/proc/${pid}/stat`);
  return text ? { parent: Number(statFields(pid)?.[1]), name: text.slice(text.indexOf("(") + 1, text.lastIndexOf(")")) } : null;
}

/**
 * The pids of this session's display server and compositor (Xvfb and xcompmgr, started by
 * scripts/headless-session.sh beside the command it runs): the nearest ancestor of this process
 * that has them as children.
 */
export function displayServerPids(names = ["Xvfb", "xcompmgr"]) {
  const children = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    const info = parentAndName(entry);
    if (info) children.set(info.parent, [...(children.get(info.parent) ?? []), { pid: Number(entry), name: info.name }]);
  }
  for (let pid = process.pid; pid > 1; pid = parentAndName(pid)?.parent ?? 1) {
    const found = (children.get(pid) ?? []).filter((c) => names.includes(c.name));
    if (found.length) return found.map((c) => c.pid);
  }
  return [];
}

/**
 * CPU seconds per minute of several groups of processes over one window of `seconds`:
 * `groups` maps a name to a function that lists the group's pids (asked again at the end, so
 * that processes started meanwhile count).
 */
export async function cpuPerMinuteOf(groups, seconds) {
  const before = Object.fromEntries(Object.entries(groups).map(([name, pids]) => [name, cpuSeconds(pids())]));
  const start = process.hrtime.bigint();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const wall = Number(process.hrtime.bigint() - start) / 1e9;
  return Object.fromEntries(Object.entries(groups).map(([name, pids]) => [name, ((cpuSeconds(pids()) - before[name]) / wall) * 60]));
}
