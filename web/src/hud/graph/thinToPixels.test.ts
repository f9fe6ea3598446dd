import { describe, expect, it } from "vitest";
import { thinToPixels, type TracePoint } from "./thinToPixels";

describe("thinToPixels", () => {
  it("keeps a line with one point per column as it is", () => {
    const run: TracePoint[] = [
      [0, 5],
      [1.5, 3],
      [2.2, 9],
      [3, 1],
    ];
    expect(thinToPixels(run)).toEqual(run);
  });

  it("keeps the first, lowest, highest and last point of each column, in order", () => {
    const run: TracePoint[] = [
      [10.0, 50],
      [10.2, 20],
      [10.4, 35],
      [10.6, 80],
      [10.8, 40],
      [11.1, 60],
      [11.5, 61],
    ];
    expect(thinToPixels(run)).toEqual([
      [10.0, 50],
      [10.2, 20],
      [10.6, 80],
      [10.8, 40],
      [11.1, 60],
      [11.5, 61],
    ]);
  });

  it("draws eight hours of seconds across 1900 columns with at most four points a column", () => {
    const run: TracePoint[] = Array.from({ length: 28800 }, (_, s) => [(s * 1900) / 28800, 100 + 30 * Math.sin(s / 7)]);
    const thin = thinToPixels(run);
    expect(thin.length).toBeLessThanOrEqual(4 * 1900);
    expect(thin[0]).toEqual(run[0]);
    expect(thin.at(-1)).toEqual(run.at(-1));
    expect(Math.min(...thin.map((p) => p[1]))).toBe(Math.min(...run.map((p) => p[1])));
    expect(Math.max(...thin.map((p) => p[1]))).toBe(Math.max(...run.map((p) => p[1])));
  });
});
