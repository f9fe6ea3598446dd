import type { RoutePoint } from "../../core/records";
import { FOOTROOM, HEADROOM, MIN_RANGE, PROFILE_BASELINE, PROFILE_TOP } from "./constants";

export interface ProfileScales {
  width: number;
  total: number;
  /** The first point at the highest elevation. */
  summit: RoutePoint;
  x(dist: number): number;
  y(ele: number): number;
}

/** Distance across the width; elevation over the plot with some room above and below. */
export function profileScales(points: RoutePoint[], total: number, width: number): ProfileScales | null {
  if (points.length < 2 || !(total > 0)) return null;
  let lo = Infinity;
  let summit = points[0];
  for (const p of points) {
    lo = Math.min(lo, p.ele);
    if (p.ele > summit.ele) summit = p;
  }
  const range = Math.max(summit.ele - lo, MIN_RANGE);
  const floor = lo - FOOTROOM * range;
  const plot = PROFILE_BASELINE - PROFILE_TOP;
  return {
    width,
    total,
    summit,
    x: (d) => (d / total) * width,
    y: (e) => PROFILE_BASELINE - ((e - floor) / (HEADROOM * range)) * plot,
  };
}
