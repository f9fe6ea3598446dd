import type { CurrentInterval } from "../../core/records";
import { SCALE_TOP } from "./constants";
import { heartRatePct, yOfPct } from "./scales";

export interface HeartRateBand {
  yHigh: number;
  yLow: number;
  /** y of the line on the upper bound, when the interval has one. */
  highLine: number | null;
  lowLine: number;
}

/** The target heart-rate range of the interval; without an upper bound it reaches the plot top. */
export function heartRateBand(interval: CurrentInterval, fthr: number | null): HeartRateBand | null {
  const low = interval.hrTargetLowBpm;
  if (low == null) return null;
  const high = interval.hrTargetHighBpm;
  const yLow = yOfPct(heartRatePct(low, fthr));
  const yHigh = high != null ? yOfPct(heartRatePct(high, fthr)) : yOfPct(SCALE_TOP);
  if (!(yLow > yHigh)) return null;
  return {
    yHigh,
    yLow,
    highLine: high != null ? Math.round(yHigh) + 0.5 : null,
    lowLine: Math.round(yLow) - 0.5,
  };
}
