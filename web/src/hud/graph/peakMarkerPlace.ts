import type { Block } from "./blockTypes";

/** Keeps the glyph clear of the edges. */
const EDGE = 6;
/** Gap between the top of the block and the glyph's base. */
const LIFT = 2;

export interface PeakPlace {
  x: number;
  baseY: number;
}

/** Over the hardest block (highest mean percent, the first on a tie), when it lies inside the width. */
export function peakMarkerPlace(
  blocks: readonly Block[],
  x: (t: number) => number,
  y: (pct: number) => number,
  width: number,
): PeakPlace | null {
  let best: Block | null = null;
  for (const b of blocks) {
    if (b.t1 <= b.t0) continue;
    if (!best || (b.p0 + b.p1) / 2 > (best.p0 + best.p1) / 2) best = b;
  }
  if (!best) return null;
  const cx = x((best.t0 + best.t1) / 2);
  if (!(cx > EDGE && cx < width - EDGE)) return null;
  return { x: cx, baseY: y(Math.max(best.p0, best.p1)) - LIFT };
}
