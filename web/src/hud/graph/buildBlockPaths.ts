// Block outlines with rounded top corners and their top edges, each kind as one path string.
import { svgNumber as n } from "../svg/svgNumber";
import type { Block } from "./blockTypes";
import { BLOCK_GAP, CORNER_RADIUS } from "./constants";

/** Blocks this far past either edge are not drawn. */
const CULL_MARGIN = 2;

export interface BlockPaths {
  outline: string;
  topEdge: string;
}

export interface BlockScales {
  x(t: number): number;
  y(pct: number): number;
  baseline: number;
  width: number;
}

/**
 * Outlines and top edges of the blocks that pass `filter`. Neighbours keep a gap between them:
 * each side moves in by half the gap, except the outer sides of the list unless `insetAll`.
 */
export function buildBlockPaths<B extends Block>(
  blocks: readonly B[],
  { x, y, baseline, width }: BlockScales,
  filter: (block: B, index: number) => boolean = () => true,
  insetAll = false,
): BlockPaths {
  const half = BLOCK_GAP / 2;
  let outline = "";
  let topEdge = "";
  blocks.forEach((block, i) => {
    if (!filter(block, i)) return;
    let a = x(block.t0);
    let b = x(block.t1);
    if (b < -CULL_MARGIN || a > width + CULL_MARGIN) return;
    if (insetAll || i > 0) a += half;
    if (insetAll || i < blocks.length - 1) b -= half;
    if (b <= a) return;
    const ya = y(block.p0);
    const yb = y(block.p1);
    const slope = (yb - ya) / Math.max(1, b - a);
    const r = Math.min(CORNER_RADIUS, (b - a) / 2);
    outline +=
      `M${n(a)} ${n(baseline)}L${n(a)} ${n(ya + r)}Q${n(a)} ${n(ya)} ${n(a + r)} ${n(ya + slope * r)}` +
      `L${n(b - r)} ${n(yb - slope * r)}Q${n(b)} ${n(yb)} ${n(b)} ${n(yb + r)}L${n(b)} ${n(baseline)}Z`;
    topEdge += `M${n(a + r / 2)} ${n(ya + (slope * r) / 2 + half)}L${n(b - r / 2)} ${n(yb - (slope * r) / 2 + half)}`;
  });
  return { outline, topEdge };
}
