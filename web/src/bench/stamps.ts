// Benchmark builds (VITE_BENCH=1) write a console line at each hop of a trainer sample's road to
// the HUD's DOM: "[bench] HOP SECOND MS", SECOND the sample's ride time (its key along the whole
// road) and MS the wall clock, comparable between the two pages. The benchmarks read these lines
// from the host's output; in every other build `stamp` is an empty function the bundler drops.

import type { EngineHop } from "../core/ride/engine";

/** The hops, in road order: the engine's (it takes a LAN frame in, hands the publication to the
 *  bridge and gets control back), then the HUD takes the publication in and its DOM shows it. */
export type Hop = EngineHop | "received" | "shown";

const stampLine = (hop: Hop, second: number, atMs: number) => `[bench] ${hop} ${second} ${atMs.toFixed(3)}`;

/** Wall-clock ms, sub-millisecond where the engine allows; comparable between the two pages. */
export const wallClockMs = () => performance.timeOrigin + performance.now();

/** The ride second a trainer sample or a snapshot carries, if any. */
function sampleSecond(value: unknown): number | null {
  if (typeof value !== "object" || value === null) return null;
  const record = value as { elapsedSeconds?: unknown; trainerData?: { elapsedSeconds?: unknown } | null };
  const second = record.trainerData?.elapsedSeconds ?? record.elapsedSeconds;
  return typeof second === "number" && Number.isFinite(second) ? second : null;
}

function benchStamp(hop: Hop, carrier: unknown): void {
  const second = sampleSecond(carrier);
  if (second !== null) console.log(stampLine(hop, second, wallClockMs()));
}

export const stamp: (hop: Hop, carrier: unknown) => void = import.meta.env.VITE_BENCH === "1" ? benchStamp : () => {};
