import type { PlanInterval } from "../../core/records";

const EPSILON = 0.000001;

function slope(iv: PlanInterval): number {
  return (iv.powerEndPct - iv.powerStartPct) / iv.durationSeconds;
}

/** Two intervals that read as one: same kind, and the second carries on the first's line. */
function continues(prev: PlanInterval, next: PlanInterval): boolean {
  if ((prev.label ?? null) !== (next.label ?? null)) return false;
  if ((prev.intervalType ?? null) !== (next.intervalType ?? null)) return false;
  if ((prev.isFree ?? false) !== (next.isFree ?? false)) return false;
  const flatAtSameLevel =
    prev.powerStartPct === next.powerStartPct &&
    prev.powerEndPct === next.powerEndPct &&
    prev.powerStartPct === prev.powerEndPct;
  if (flatAtSameLevel) return true;
  return (
    prev.durationSeconds > 0 &&
    next.durationSeconds > 0 &&
    Math.abs(prev.powerEndPct - next.powerStartPct) < EPSILON &&
    Math.abs(slope(prev) - slope(next)) < EPSILON
  );
}

/** Joins neighbouring intervals that continue each other, so a plan split up by voice cues draws whole. */
export function mergeContinuousIntervals(intervals: PlanInterval[]): PlanInterval[] {
  const merged: PlanInterval[] = [];
  for (const next of intervals) {
    const prev = merged[merged.length - 1];
    if (prev && continues(prev, next)) {
      merged[merged.length - 1] = {
        ...prev,
        durationSeconds: prev.durationSeconds + next.durationSeconds,
        powerEndPct: next.powerEndPct,
      };
    } else {
      merged.push(next);
    }
  }
  return merged;
}
