// The rider's recent power and heart rate as lines, broken wherever a value is missing.
import type { SparklinePoint } from "../../core/records";
import { thinToPixels } from "./thinToPixels";

export type TracePoint = readonly [x: number, y: number];

/**
 * Runs of consecutive points that have a value, each of at least two points, mapped to (x, y)
 * and thinned to what shows at one x unit per pixel.
 */
export function traceRuns(
  points: SparklinePoint[],
  value: (p: SparklinePoint) => number | null,
  x: (elapsed: number) => number,
  y: (value: number) => number,
): TracePoint[][] {
  if (points.length < 2) return [];
  const runs: TracePoint[][] = [];
  let run: TracePoint[] = [];
  const close = () => {
    if (run.length >= 2) runs.push(thinToPixels(run));
    run = [];
  };
  for (const p of points) {
    const v = value(p);
    if (v == null) close();
    else run.push([x(p.elapsed), y(v)]);
  }
  close();
  return runs;
}
