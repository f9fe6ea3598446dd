// Small workout plans for the graph's tests.
import type { PlanInterval, WorkoutPlan } from "../../../core/records";

export function steady(durationSeconds: number, pct: number, more: Partial<PlanInterval> = {}): PlanInterval {
  return { intervalType: "steady", durationSeconds, powerStartPct: pct, powerEndPct: pct, ...more };
}

export function ramp(
  durationSeconds: number,
  from: number,
  to: number,
  more: Partial<PlanInterval> = {},
): PlanInterval {
  return { intervalType: "ramp", durationSeconds, powerStartPct: from, powerEndPct: to, ...more };
}

export function plan(intervals: PlanInterval[], more: Partial<WorkoutPlan> = {}): WorkoutPlan {
  return { intervals, ...more };
}

/** Thirty minutes: a 10-minute ramp up, 10 minutes at 95%, 10 minutes easy. */
export const thirtyMinutes = plan([ramp(600, 50, 75), steady(600, 95), steady(600, 60)]);
