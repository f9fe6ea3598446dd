// Reads block outlines back from a path string: each subpath's left and right x and its top y.

export interface OutlineSpan {
  a: number;
  b: number;
  /** y of the block's left and right tops (the corner controls). */
  ya: number;
  yb: number;
}

export function outlineSpans(d: string): OutlineSpan[] {
  return d
    .split("M")
    .filter(Boolean)
    .map((sub) => {
      const n = sub.match(/-?\d+(\.\d+)?(e-?\d+)?/g)!.map(Number);
      return { a: n[0], b: n[n.length - 2], ya: n[5], yb: n[11] };
    });
}
