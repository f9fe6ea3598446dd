// Which of the interval and heart-rate tiles show, and what they count.
import type { CurrentInterval, PlanInterval, WorkoutPlan } from "../../core/records";
import { roundHalfUp } from "./format";

/** HR mode: the current interval is ridden to a heart-rate target. */
export function isHeartRateMode(
  interval: CurrentInterval | null,
): interval is CurrentInterval & { hrTargetLowBpm: number } {
  return interval?.hrTargetLowBpm != null;
}

/** A free interval, or any but "Warmup" and "Cooldown" of a steady-power plan, has no interval tiles. */
export function hidesIntervalTiles(interval: CurrentInterval, plan: WorkoutPlan | null): boolean {
  if (interval.isFree === true) return true;
  return plan?.isSteadyPower === true && interval.label !== "Warmup" && interval.label !== "Cooldown";
}

/** The plan's interval after the current one, unless there is none or it is free. */
export function nextPlanInterval(interval: CurrentInterval, plan: WorkoutPlan | null): PlanInterval | null {
  const next = plan?.intervals[interval.index + 1];
  return next && next.isFree !== true ? next : null;
}

/** Energy-target intervals and steady-power plans count up; everything else counts down. */
export function countsUp(interval: CurrentInterval, plan: WorkoutPlan | null): boolean {
  return plan?.steadyPowerPct != null || interval.kilojouleTarget != null;
}

/** The heart-rate target tile's value: the middle of the band, or the open-topped low bound. */
export function heartRateTargetText(low: number, high: number | null | undefined): string {
  return high != null ? String(roundHalfUp((low + high) / 2)) : `${roundHalfUp(low)}+`;
}
