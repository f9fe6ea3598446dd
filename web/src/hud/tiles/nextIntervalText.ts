// The one-line description of the interval that follows, for the "Next" tile.
import type { PlanInterval, WorkoutPlan } from "../../core/records";
import { roundHalfUp } from "./format";

/** 8:30 from a minute on (minutes not split into hours), otherwise 45s. */
export function formatIntervalDuration(durationSeconds: number): string {
  const total = Math.max(0, Math.floor(durationSeconds));
  const minutes = Math.floor(total / 60);
  const seconds = total % 60;
  return minutes >= 1 ? `${minutes}:${String(seconds).padStart(2, "0")}` : `${seconds}s`;
}

function intervalTarget(next: PlanInterval, ftp: number | null): string {
  if (next.hrTargetLowBpm != null) {
    const low = roundHalfUp(next.hrTargetLowBpm);
    return next.hrTargetHighBpm != null ? `${low}–${roundHalfUp(next.hrTargetHighBpm)} BPM` : `${low}+ BPM`;
  }
  const inWatts = ftp != null && ftp > 0;
  const unit = inWatts ? "W" : "%";
  const shown = (pct: number) => roundHalfUp(inWatts ? (pct / 100) * ftp : pct);
  return next.powerStartPct !== next.powerEndPct
    ? `${shown(next.powerStartPct)}–${shown(next.powerEndPct)}${unit}`
    : `${shown(next.powerStartPct)}${unit}`;
}

/** Durations are left out of an open-ended base ride held at one power. */
export function hidesNextDuration(plan: WorkoutPlan | null): boolean {
  return plan?.isBaseRide === true && plan.steadyPowerPct != null;
}

/** "Build 100–150W · 8:30": label, target and (unless hidden) duration. */
export function nextIntervalText(next: PlanInterval, ftp: number | null, hideDuration: boolean): string {
  const target = intervalTarget(next, ftp);
  const text = next.label ? `${next.label} ${target}` : target;
  return hideDuration ? text : `${text} · ${formatIntervalDuration(next.durationSeconds)}`;
}
