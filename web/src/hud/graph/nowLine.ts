import type { Block } from "./blockTypes";
import { PLOT_TOP } from "./constants";
import type { GraphScales } from "./scales";
import { yOfPct } from "./scales";

export interface NowLine {
  x: number;
  top: number;
}

/** The line at the current moment, reaching up to the top of the plan under it (or the plot top). */
export function nowLine(blocks: readonly Block[], scales: GraphScales, heartRateMode: boolean): NowLine {
  const { nowX, span, width, w0 } = scales;
  const x = Math.round(nowX) + 0.5;
  if (heartRateMode || width <= 0) return { x, top: PLOT_TOP };
  const t = (nowX * span) / width + w0;
  let top = Infinity;
  for (const b of blocks) {
    if (t < b.t0 || t > b.t1) continue;
    const f = b.t1 > b.t0 ? (t - b.t0) / (b.t1 - b.t0) : 0;
    top = Math.min(top, yOfPct(b.p0 + (b.p1 - b.p0) * f));
  }
  return { x, top: Number.isFinite(top) ? top : PLOT_TOP };
}
