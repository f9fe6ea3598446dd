// One reading of every process in the application's tree: what it is, PSS, RSS, threads, open
// descriptors and CPU seconds, straight from /proc.
import { readFileSync, readdirSync } from "node:fs";
import { basename } from "node:path";
import { cpuSeconds, processTree } from "../bench/lib/procs.mjs";

const ROLES = { orvane: "host", WebKitWebProcess: "web", WebKitNetworkProcess: "network", sleep: "wake" };

const read = (path) => {
  try {
    return readFileSync(path, "utf8");
  } catch {
    return null; // the process ended meanwhile
  }
};

const kb = (text, name) => Number(text?.match(new RegExp(`^${name}:\\s+(\\d+)`, "m"))?.[1] ?? NaN);

function fdCount(pid) {
  try {
    return readdirSync(`/proc/${pid}/fd`).length;
  } catch {
    return NaN;
  }
}

/** The role of a process from its program name: host, web, network, wake, or the name itself. */
function role(pid) {
  const program = basename(read(`/proc/${pid}/cmdline`)?.split("\0")[0] ?? "?");
  return ROLES[program] ?? program;
}

/**
 * A reading of each live process under `rootPid`. Processes of one role are numbered by pid
 * (web-1, web-2), which stays stable as long as none of them is restarted.
 */
export function readTree(rootPid) {
  const seen = {};
  return processTree(rootPid)
    .sort((a, b) => a - b)
    .map((pid) => {
      const r = role(pid);
      seen[r] = (seen[r] ?? 0) + 1;
      const status = read(`/proc/${pid}/status`);
      return {
        name: r === "host" || r === "network" || r === "wake" ? r : `${r}-${seen[r]}`,
        pid,
        pssKib: kb(read(`/proc/${pid}/smaps_rollup`), "Pss"),
        rssKib: kb(status, "VmRSS"),
        threads: kb(status, "Threads"),
        fds: fdCount(pid),
        cpuSeconds: cpuSeconds([pid]),
      };
    })
    .filter((p) => Number.isFinite(p.pssKib) && Number.isFinite(p.fds));
}
