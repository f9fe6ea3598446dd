/** A coordinate as written into an SVG attribute: at most two decimals, no trailing zeros. */
export function svgNumber(value: number): string {
  const rounded = Math.round(value * 100) / 100;
  return String(Object.is(rounded, -0) ? 0 : rounded);
}

/** "x,y" pairs joined by spaces, for a polyline's points. */
export function svgPoints(points: ReadonlyArray<readonly [number, number]>): string {
  return points.map(([x, y]) => `${svgNumber(x)},${svgNumber(y)}`).join(" ");
}
