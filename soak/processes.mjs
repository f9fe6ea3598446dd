// One reading of every process in the application's tree: what it is, PSS, RSS, threads, open
// descriptors and CPU seconds, straight from /proc.
import { basename } from "node:path";
import { cpuSeconds, fdCount, processTree, procField, readProcFile } from "../bench/lib/procs.mjs";

const ROLES = { orvane: "host", WebKitWebProcess: "web", WebKitNetworkProcess: "network", sleep: "wake" };

/** The role of a process from its program name: host, web, network, wake, or the name itself. */
function role(pid) {
  const program = basename(readProcFile(`/proc/${pid}/cmdline`)?.split("\0")[0] ?? "?");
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
      const status = readProcFile(`/proc/${pid}/status`);
      return {
        name: r === "host" || r === "network" || r === "wake" ? r : `${r}-${seen[r]}`,
        pid,
        pssKib: procField(readProcFile(`/proc/${pid}/smaps_rollup`), "Pss"),
        rssKib: procField(status, "VmRSS"),
        threads: procField(status, "Threads"),
        fds: fdCount(pid),
        cpuSeconds: cpuSeconds([pid]),
      };
    })
    .filter((p) => Number.isFinite(p.pssKib) && Number.isFinite(p.fds));
}
