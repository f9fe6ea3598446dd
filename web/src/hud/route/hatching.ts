// Vertical hatch lines under the profile that crowd together and brighten on climbs.
import type { RoutePoint } from "../../core/records";
import { svgNumber as n } from "../svg/svgNumber";
import { PROFILE_BASELINE } from "./constants";

const FLAT_SPACING = 6.5;
const STEEP_SPACING = 1.75;
/** Gradients at or above this many percent count as fully steep. */
const STEEPNESS_CAP = 10;
const STEEPNESS_EXPONENT = 0.6;
/** The slope is measured over this share of the route on each side, but never less than 30 m. */
const SLOPE_WINDOW_SHARE = 0.006;
const SLOPE_WINDOW_MIN = 30;

export const HATCH_OPACITIES = [0.5, 0.65, 0.8] as const;

/** Elevations at one sample per pixel, interpolated in a single walk along the route. */
export function sampleElevations(points: RoutePoint[], total: number, width: number): number[] {
  const n = Math.max(Math.ceil(width), 2);
  const out: number[] = [];
  let i = 0;
  for (let k = 0; k < n; k++) {
    const d = ((k + 0.5) * total) / width;
    while (i < points.length - 2 && points[i + 1].dist < d) i++;
    const a = points[i];
    const b = points[i + 1];
    if (b.dist === a.dist) out.push(a.ele);
    else {
      const f = Math.min(1, Math.max(0, (d - a.dist) / (b.dist - a.dist)));
      out.push(a.ele + (b.ele - a.ele) * f);
    }
  }
  return out;
}

/** Steepness 0…1 of each sample: its gradient over the slope window, descents as flat. */
export function steepness(elevations: number[], total: number, width: number): number[] {
  const n = elevations.length;
  const perSample = total / width;
  const h = Math.max(1, Math.round(Math.max(total * SLOPE_WINDOW_SHARE, SLOPE_WINDOW_MIN) / perSample));
  return elevations.map((_, k) => {
    const a = Math.max(k - h, 0);
    const b = Math.min(k + h, n - 1);
    if (b === a) return 0;
    const gradient = ((elevations[b] - elevations[a]) / ((b - a) * perSample)) * 100;
    return (Math.min(Math.max(gradient, 0), STEEPNESS_CAP) / STEEPNESS_CAP) ** STEEPNESS_EXPONENT;
  });
}

/** The hatch lines as three paths, one per opacity layer, palest first. */
export function hatchLayers(points: RoutePoint[], total: number, width: number, pixelRatio: number): string[] {
  const steep = steepness(sampleElevations(points, total, width), total, width);
  const ratio = Math.max(pixelRatio, 1);
  const layers = ["", "", ""];
  for (let cursor = 0.5; cursor < width;) {
    const s = steep[Math.min(Math.floor(cursor), steep.length - 1)];
    const x = Math.round((cursor - 0.5) * ratio) / ratio + 0.5;
    layers[Math.min(Math.floor(s * 3), 2)] += `M${n(x)} 0V${PROFILE_BASELINE}`;
    cursor += FLAT_SPACING + (STEEP_SPACING - FLAT_SPACING) * s;
  }
  return layers;
}
