// What the route column of the HUD reads: the gradient and distance texts and the segment near the rider.
import type { RoutePlan, TrainerSample } from "../../core/records";
import { distanceIn, type Units } from "../../core/units/units";
import { MISSING } from "../tiles/format";

/** One fixed decimal, never "-0.0". */
function oneDecimal(value: number): string {
  const text = value.toFixed(1);
  return text === "-0.0" ? "0.0" : text;
}

export function gradientText(pct: number | null | undefined): string {
  return pct == null || !Number.isFinite(pct) ? MISSING : `${oneDecimal(pct)}%`;
}

/** The route's length: the plan's, else the sample's. */
export function routeTotal(plan: RoutePlan | null, td: TrainerSample | null): number | null {
  return plan?.totalDistanceMeters ?? td?.routeTotalDistance ?? null;
}

/** Ridden and total kilometres (or miles), as in 12.3/42.0; null when either is missing. */
export function distanceText(
  meters: number | null | undefined,
  total: number | null,
  units: Units = "metric",
): string | null {
  if (meters == null || total == null || !(total > 0)) return null;
  return `${oneDecimal(distanceIn(units, meters))}/${oneDecimal(distanceIn(units, total))}`;
}

export interface CurrentSegment {
  name: string;
  climbCategory: number | null;
  progress: number;
}

/** The plan's segment the rider is approaching or riding, with the share of it ridden. */
export function currentSegment(plan: RoutePlan | null, td: TrainerSample | null): CurrentSegment | null {
  const state = td?.segmentState;
  if (!td?.segmentName || (state !== "approaching" && state !== "active")) return null;
  const segment = plan?.segments?.find((s) => s.name === td.segmentName);
  if (!segment) return null;
  const progress = state === "active" ? Math.min(1, Math.max(0, td.segmentProgress ?? 0)) : 0;
  return { name: segment.name, climbCategory: segment.climbCategory ?? null, progress };
}
