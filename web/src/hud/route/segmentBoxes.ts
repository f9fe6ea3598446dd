// Boxes around the route's named segments, with their names fitted over them.
import type { RoutePlan } from "../../core/records";
import { LABEL_ADVANCE, PROFILE_TOP } from "./constants";
import type { ProfileScales } from "./profileScales";

/** Room kept free beside a label inside its box. */
const LABEL_PADDING = 8;
const MIN_LABEL_CHARS = 3;
const LABEL_SIZE = 12;
/** The label sits this far above the terrain, but never above y 12. */
const LABEL_LIFT = 11;
const LABEL_MIN_BASELINE = 12;

export interface SegmentBox {
  key: string;
  x1: number;
  x2: number;
  top: number;
  active: boolean;
  label: string | null;
  labelBaseline: number;
}

/** A segment name cut to the characters that fit, with an ellipsis when cut; none under three characters. */
export function fitLabel(name: string, width: number): string | null {
  const fit = Math.floor((width - LABEL_PADDING) / LABEL_ADVANCE);
  if (fit < MIN_LABEL_CHARS) return null;
  const upper = name.toUpperCase();
  return upper.length <= fit ? upper : `${upper.slice(0, fit - 1).trimEnd()}…`;
}

export function segmentBoxes(
  plan: RoutePlan,
  scales: ProfileScales,
  segmentName: string | null | undefined,
  segmentState: string | null | undefined,
): SegmentBox[] {
  const boxes: SegmentBox[] = [];
  for (const seg of plan.segments ?? []) {
    const x1 = Math.round(scales.x(seg.startDistanceMeters)) + 0.5;
    const x2 = Math.round(scales.x(seg.endDistanceMeters)) - 0.5;
    if (x2 <= x1) continue;
    let highest = -Infinity;
    for (const p of plan.points) {
      if (p.dist >= seg.startDistanceMeters && p.dist <= seg.endDistanceMeters) highest = Math.max(highest, p.ele);
    }
    const terrainTop = Number.isFinite(highest) ? scales.y(highest) : PROFILE_TOP;
    const labelBaseline = Math.max(LABEL_MIN_BASELINE, terrainTop - LABEL_LIFT);
    const label = fitLabel(seg.name, x2 - x1);
    const top = Math.max(0.5, (label ? labelBaseline - LABEL_SIZE : Math.min(PROFILE_TOP, terrainTop - 4)) + 0.5);
    boxes.push({
      key: String(seg.id),
      x1,
      x2,
      top,
      active: seg.name === segmentName && segmentState === "active",
      label,
      labelBaseline,
    });
  }
  return boxes;
}
