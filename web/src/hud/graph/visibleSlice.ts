// Where a base ride's graph shows only the hour around now, most of a long ride's sparkline lies
// off the graph's left edge. Only the points that can show need drawing.
import type { SparklinePoint } from "../../core/records";

/**
 * Pixel columns drawn beyond each edge: wider than half of any trace's stroke, so that what is
 * left out could only have painted outside the graph.
 */
export const EDGE_COLUMNS = 2;

/** The first index whose point lies at or right of `edge`; points are in increasing time. */
function firstAtOrAfter(points: readonly SparklinePoint[], x: (elapsed: number) => number, edge: number): number {
  let lo = 0;
  let hi = points.length;
  while (lo < hi) {
    const mid = (lo + hi) >>> 1;
    if (x(points[mid].elapsed) < edge) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

/**
 * The range [from, to) of the points in the pixel columns of the graph's width and its edge
 * columns, with the one point just beyond on either side, so that a line crossing an edge is drawn
 * inside them as it would be from the whole list. Edges fall on column bounds, so every column is
 * thinned from all its points.
 */
export function visibleSlice(
  points: readonly SparklinePoint[],
  x: (elapsed: number) => number,
  width: number,
): { from: number; to: number } {
  const from = Math.max(0, firstAtOrAfter(points, x, -EDGE_COLUMNS) - 1);
  const to = Math.min(points.length, firstAtOrAfter(points, x, Math.ceil(width) + EDGE_COLUMNS) + 1);
  return { from, to };
}
