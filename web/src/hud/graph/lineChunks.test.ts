import { describe, expect, it } from "vitest";
import { lineChunks } from "./lineChunks";

const line = (n: number, from = 0) => Array.from({ length: n }, (_, i) => `${from + i},${(i * 7) % 5}`).join(" ");

describe("line chunks", () => {
  it.each([
    ["a short line stays whole", 5, 1],
    ["a line of one piece and its joint", 5, 1],
    ["two pieces", 6, 2],
    ["three pieces, the last of two points", 10, 3],
  ])("%s", (_, n, pieces) => {
    const chunks = lineChunks(line(n), false, 4);
    expect(chunks).toHaveLength(pieces);
    // Pieces join: each starts at the point the one before ends at, and together they are the line.
    const points = chunks.flatMap((c, k) => c.points.split(" ").slice(k === 0 ? 0 : 1));
    expect(points.join(" ")).toBe(line(n));
    for (const c of chunks) expect(c.points.split(" ").length).toBeGreaterThanOrEqual(2);
  });

  it("leaves every piece but the last as it was when points are added", () => {
    const before = lineChunks(line(11), false, 4);
    const after = lineChunks(line(14), false, 4);
    expect(after.slice(0, before.length - 1)).toEqual(before.slice(0, -1));
    expect(after.length).toBeGreaterThan(before.length);
  });

  it("measures the length before each piece", () => {
    // Steps of 3 right and 4 down: 5 units each.
    const zigzag = Array.from({ length: 9 }, (_, i) => `${i * 3},${i * 4}`).join(" ");
    expect(lineChunks(zigzag, true, 4).map((c) => c.lengthBefore)).toEqual([0, 20]);
    expect(lineChunks(zigzag, false, 4).map((c) => c.lengthBefore)).toEqual([0, 0]);
  });
});
