// The builds the latency and long-ride benchmarks run (bench/run.sh makes them): a UI that writes
// "[bench] HOP SECOND MS" at each hop of a trainer sample's road (web/src/bench/stamps.ts), and a
// host that loads its UI from the development server's address, where the benchmarks serve it.
import { existsSync } from "node:fs";
import { join } from "node:path";
import { root } from "../../e2e/harness.mjs";

export const benchHost = join(root, "build/bench-host/host/orvane");
export const benchUi = join(root, "build/bench-web");

/** Stops a benchmark whose builds are missing, saying how to make them. */
export function requireBenchBuilds(name) {
  for (const built of [benchHost, join(benchUi, "index.html")])
    if (!existsSync(built)) throw new Error(`${name}: ${built} is not built (bench/run.sh ${name} builds it)`);
}

/** Ride second → ms of the first stamp of one hop the pages wrote. */
export function stamps(log, hop) {
  const out = new Map();
  for (const m of log.matchAll(new RegExp(`\\[bench\\] ${hop} (-?\\d+(?:\\.\\d+)?) (\\d+(?:\\.\\d+)?)`, "g")))
    if (!out.has(Number(m[1]))) out.set(Number(m[1]), Number(m[2]));
  return out;
}
