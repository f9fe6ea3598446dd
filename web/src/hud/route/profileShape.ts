import type { RoutePoint } from "../../core/records";
import { svgNumber as n, svgPoints } from "../svg/svgNumber";
import { PROFILE_BASELINE } from "./constants";
import type { ProfileScales } from "./profileScales";

/** Drops the 1.5 px line by half its width, so its upper edge lies on the shape's edge. */
const LINE_DROP = 0.75;

/** The profile line's points. */
export function profileLine(points: RoutePoint[], { x, y }: ProfileScales): string {
  return svgPoints(points.map((p) => [x(p.dist), y(p.ele) + LINE_DROP] as const));
}

/** The area under the profile, closed along the baseline; it clips the hatching. */
export function profileShape(points: RoutePoint[], { x, y }: ProfileScales): string {
  const first = points[0];
  const last = points[points.length - 1];
  const edge = points.map((p) => `L${n(x(p.dist))} ${n(y(p.ele))}`).join("");
  return `M${n(x(first.dist))} ${PROFILE_BASELINE}${edge}L${n(x(last.dist))} ${PROFILE_BASELINE}Z`;
}
