// The graph's time window and its x and y scales.
import type { WorkoutPlan } from "../../core/records";
import {
  BASE_RIDE_CENTRE,
  BASE_RIDE_WINDOW,
  BASELINE,
  CEILING,
  HR_CAP,
  HR_CEILING,
  HR_FLOOR,
  HR_SPAN,
  SCALE_TOP,
  PLOT_TOP,
} from "./constants";

export interface GraphScales {
  width: number;
  /** Ride time of the current moment, s (never negative). */
  now: number;
  /** Plan time at the left edge, s. */
  w0: number;
  /** Seconds across the width. */
  span: number;
  x(t: number): number;
  /** x of the current moment, kept inside the width. */
  nowX: number;
}

/** y of a percent of FTP: 0% on the baseline, 125% on the plot top, never above the ceiling. */
export function yOfPct(pct: number): number {
  return Math.max(CEILING, BASELINE - (Math.max(0, pct) * (BASELINE - PLOT_TOP)) / SCALE_TOP);
}

/** A heart rate on the power scale: against the FTHR when known, else across 60–200 BPM. */
export function heartRatePct(bpm: number, fthr: number | null): number {
  if (fthr != null && fthr > 0) return Math.min(HR_CAP, Math.max(0, (bpm / fthr) * 100));
  return Math.min(HR_SPAN, Math.max(0, ((bpm - HR_FLOOR) / (HR_CEILING - HR_FLOOR)) * HR_SPAN));
}

/** A base ride shows the hour around the current moment; any other plan is shown whole. */
export function graphScales(plan: WorkoutPlan | null, rideElapsed: number, width: number): GraphScales {
  const now = Math.max(0, rideElapsed);
  let w0 = 0;
  let span: number;
  if (plan?.isBaseRide) {
    span = BASE_RIDE_WINDOW;
    w0 = now - BASE_RIDE_WINDOW * BASE_RIDE_CENTRE;
  } else {
    const total = (plan?.intervals ?? []).reduce((sum, i) => sum + i.durationSeconds, 0);
    span = Math.max(total, now, 1);
  }
  const x = (t: number) => ((t - w0) * width) / span;
  return { width, now, w0, span, x, nowX: Math.min(width, Math.max(0, x(now))) };
}
