import type { GhostInterval } from "../../core/records";
import type { Block } from "./blockTypes";

/** Ghosts still alive at `nowMs`, each placed back from the current moment by its age. */
export function ghostBlocks(ghosts: GhostInterval[] | null, rideElapsed: number, nowMs: number): Block[] {
  return (ghosts ?? [])
    .filter((g) => g.expiresAt >= nowMs)
    .map((g) => {
      const age = Math.max(0, (nowMs - g.startedAt) / 1000);
      const t0 = Math.max(0, rideElapsed - age);
      const p1 = g.intervalType === "ramp" ? g.powerEndPct : g.powerStartPct;
      return { t0, t1: t0 + g.durationSeconds, p0: g.powerStartPct, p1 };
    });
}
