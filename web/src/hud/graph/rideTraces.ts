// The ride graph's power and heart-rate traces. A publication adds one point a second to the
// sparkline; while the scales stay as they were, the previous traces take just the new points
// instead of being drawn again from the whole ride.
import type { SparklinePoint } from "../../core/records";
import { heartRatePct, yOfPct, type GraphScales } from "./scales";
import { emptyTrace, extendTrace, type Trace, type TraceMapping } from "./traces";
import { visibleSlice } from "./visibleSlice";

export interface RideTraces {
  power: Trace;
  heartRate: Trace;
  /** What they were drawn for: the x scale, the FTHR the heart rate is scaled by and the points. */
  w0: number;
  span: number;
  width: number;
  fthr: number | null;
  from: number;
  to: number;
  /** The last point drawn from, at index `to - 1`. */
  last: SparklinePoint | null;
}

/** Whether `previous` was drawn with these scales from a list that `sparkline` extends. */
function extendable(
  previous: RideTraces,
  sparkline: readonly SparklinePoint[],
  scales: GraphScales,
  fthr: number | null,
  from: number,
  to: number,
): boolean {
  const { w0, span, width } = scales;
  if (previous.w0 !== w0 || previous.span !== span || previous.width !== width || previous.fthr !== fthr) return false;
  if (previous.from !== from || previous.to > to) return false;
  // Points are never changed once made, so the list has only grown exactly when the last one drawn
  // is still in its place.
  return previous.to === from || sparkline[previous.to - 1] === previous.last;
}

/** The traces of `sparkline` at these scales, taken on from `previous` where it allows. */
export function rideTraces(
  previous: RideTraces | null,
  sparkline: readonly SparklinePoint[],
  scales: GraphScales,
  fthr: number | null,
): RideTraces {
  const { from, to } = visibleSlice(sparkline, scales.x, scales.width);
  const start = previous !== null && extendable(previous, sparkline, scales, fthr, from, to) ? previous : null;
  const power: TraceMapping = { value: (p) => p.powerPct, x: scales.x, y: yOfPct };
  const heartRate: TraceMapping = {
    value: (p) => p.heartRate,
    x: scales.x,
    y: (bpm) => yOfPct(heartRatePct(bpm, fthr)),
  };
  return {
    power: extendTrace(start?.power ?? emptyTrace(from), sparkline, to, power),
    heartRate: extendTrace(start?.heartRate ?? emptyTrace(from), sparkline, to, heartRate),
    w0: scales.w0,
    span: scales.span,
    width: scales.width,
    fthr,
    from,
    to,
    last: to > 0 ? sparkline[to - 1] : null,
  };
}
