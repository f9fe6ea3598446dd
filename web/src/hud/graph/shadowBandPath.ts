// The dark wavy band behind the bottom graphs: a seeded, repeatable random shape.
import { svgNumber as f } from "../svg/svgNumber";

/** Mulberry32: a small seeded generator of numbers in [0, 1). */
export function mulberry32(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) | 0;
    let t = Math.imul(a ^ (a >>> 15), 1 | a);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

export interface ShadowBandShape {
  width: number;
  /** Room around the shape for the blur. */
  margin: number;
  path: string;
}

export interface ShadowBandInputs {
  width: number;
  height: number;
  meanFromBottom: number;
  depth: number;
  softness: number;
  seed: number;
}

/** The band's outline; the same inputs always give the same path. */
export function shadowBandPath({
  width,
  height,
  meanFromBottom,
  depth,
  softness,
  seed,
}: ShadowBandInputs): ShadowBandShape {
  const draw = mulberry32(seed);
  const w = Math.max(width, 1);
  const margin = 4 * softness;
  const meanY = height - meanFromBottom;
  const amplitude = Math.min(depth, 0.07 * w) * (0.75 + 0.25 * draw());
  const period = w / (0.8 + 0.5 * draw());
  let skew = 0.1 + 0.15 * draw();
  if (draw() >= 0.5) skew = -skew;
  const afterHigh = (period / 2) * (1 - skew);
  const afterLow = (period / 2) * (1 + skew);
  let high = draw() < 0.5;
  let x = -margin - draw() * (high ? afterHigh : afterLow);

  const points: Array<[number, number]> = [];
  for (;;) {
    points.push([x, high ? meanY - amplitude / 2 : meanY + amplitude / 2]);
    if (x > w + margin) break;
    x += high ? afterHigh : afterLow;
    high = !high;
  }

  let path = `M${f(points[0][0])} ${f(points[0][1])}`;
  for (let i = 1; i < points.length; i++) {
    const [x0, y0] = points[i - 1];
    const [x1, y1] = points[i];
    const dx = x1 - x0;
    const c1 = 0.34 + 0.08 * draw();
    const c2 = 0.34 + 0.08 * draw();
    path += `C${f(x0 + dx * c1)} ${f(y0)} ${f(x1 - dx * c2)} ${f(y1)} ${f(x1)} ${f(y1)}`;
  }
  const bottom = height + margin;
  path += `L${f(points[points.length - 1][0])} ${f(bottom)}L${f(points[0][0])} ${f(bottom)}Z`;
  return { width: w, margin, path };
}
