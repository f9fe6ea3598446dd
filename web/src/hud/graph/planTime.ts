// Where each interval of the plan sits in time while the rider may overrun the current one.
import type { PlanInterval } from "../../core/records";

export interface PlanTimeline {
  /** Index of the current interval, clamped to the plan. */
  current: number;
  /** Effective duration of each interval, s: the current one stretches while it is overrun. */
  durations: number[];
  /** Start of each interval in plan time, s. */
  starts: number[];
}

export function planTimeline(intervals: PlanInterval[], index: number, intervalElapsed: number): PlanTimeline {
  const current = Math.max(0, Math.min(index, intervals.length - 1));
  const durations = intervals.map((iv, i) =>
    i === current ? Math.max(iv.durationSeconds, intervalElapsed) : iv.durationSeconds,
  );
  const starts: number[] = [];
  let t = 0;
  for (const d of durations) {
    starts.push(t);
    t += d;
  }
  return { current, durations, starts };
}

/** The percent at an interval's end: a ramp slopes to its end value, anything else is flat. */
export function endPct(interval: PlanInterval): number {
  return interval.intervalType === "ramp" ? interval.powerEndPct : interval.powerStartPct;
}
