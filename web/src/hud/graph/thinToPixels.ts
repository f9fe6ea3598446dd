// A line with many points per pixel column drawn as it looks: in each column only the first,
// lowest, highest and last points can show, so the others are dropped. Hours of per-second
// history then cost what the graph's width costs, not what the ride's length costs.

/** A point of a line as drawn, x first. */
export type TracePoint = readonly [x: number, y: number];

/** The run's points that can be seen at one x unit per pixel, in their order. */
export function thinToPixels(run: TracePoint[]): TracePoint[] {
  const kept: TracePoint[] = [];
  let start = 0;
  while (start < run.length) {
    const column = Math.floor(run[start][0]);
    let end = start + 1;
    let low = start;
    let high = start;
    while (end < run.length && Math.floor(run[end][0]) === column) {
      if (run[end][1] < run[low][1]) low = end;
      if (run[end][1] > run[high][1]) high = end;
      end++;
    }
    for (const i of [...new Set([start, low, high, end - 1])].sort((a, b) => a - b)) kept.push(run[i]);
    start = end;
  }
  return kept;
}
