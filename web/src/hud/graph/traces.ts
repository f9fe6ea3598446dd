// The rider's recent power or heart rate as lines, broken wherever a value is missing, each thinned
// to what shows at one x unit per pixel. Thinning goes column by column, so a line drawn up to some
// point takes the points after it by redoing only the column its last run ends in.
import type { SparklinePoint } from "../../core/records";
import { svgPoints } from "../svg/svgNumber";
import { thinToPixels } from "./thinToPixels";

export type TracePoint = readonly [x: number, y: number];

/** How one value of the sparkline is drawn. */
export interface TraceMapping {
  value: (p: SparklinePoint) => number | null;
  x: (elapsed: number) => number;
  y: (value: number) => number;
}

/** A line drawn from some point of the sparkline up to another, ready to take the points after it. */
export interface Trace {
  /** Polyline points of each run of at least two points, in order. */
  lines: string[];
  /** Lines of the runs that have ended. */
  ended: string[];
  /** Polyline points of the open run's columns before its last one ("" for none). */
  settled: string;
  /** How many points of the open run lie in those columns. */
  settledCount: number;
  /** Where to go on from: the first point of the open run's last column, else the end. */
  resume: number;
}

/** Nothing drawn yet; drawing starts at point `from`. */
export function emptyTrace(from: number): Trace {
  return { lines: [], ended: [], settled: "", settledCount: 0, resume: from };
}

const joined = (a: string, b: string) => (a && b ? `${a} ${b}` : a || b);

/** The trace taken on to point `to` (exclusive) of `points`, which extend the ones it was drawn from. */
export function extendTrace(trace: Trace, points: readonly SparklinePoint[], to: number, { value, x, y }: TraceMapping): Trace {
  let { ended, settled, settledCount } = trace;
  let column: TracePoint[] = [];
  let columnStart = trace.resume;
  const settle = () => {
    if (column.length === 0) return;
    settled = joined(settled, svgPoints(thinToPixels(column)));
    settledCount += column.length;
    column = [];
  };

  for (let i = trace.resume; i < to; i++) {
    const v = value(points[i]);
    if (v == null) {
      settle();
      if (settledCount >= 2) ended = [...ended, settled];
      settled = "";
      settledCount = 0;
      continue;
    }
    const point: TracePoint = [x(points[i].elapsed), y(v)];
    if (column.length > 0 && Math.floor(point[0]) !== Math.floor(column[0][0])) settle();
    if (column.length === 0) columnStart = i;
    column.push(point);
  }

  const open = settledCount + column.length >= 2 ? joined(settled, svgPoints(thinToPixels(column))) : null;
  return {
    lines: open === null ? ended : [...ended, open],
    ended,
    settled,
    settledCount,
    resume: column.length > 0 ? columnStart : Math.max(to, trace.resume),
  };
}
