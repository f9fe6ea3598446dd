import { describe, expect, it } from "vitest";
import type { Block } from "./blockTypes";
import { buildBlockPaths } from "./buildBlockPaths";
import { outlineSpans } from "./test/outlineSpans";

// One pixel per second, percent read directly as y, baseline at 100.
const scales = { x: (t: number) => t, y: (p: number) => 100 - p, baseline: 100, width: 300 };
const flat = (t0: number, t1: number, p = 50): Block => ({ t0, t1, p0: p, p1: p });

describe("buildBlockPaths", () => {
  it("keeps a 1.5 px gap between neighbours but not at the outer sides", () => {
    const spans = outlineSpans(buildBlockPaths([flat(0, 100), flat(100, 200), flat(200, 300)], scales).outline);
    expect(spans.map((s) => [s.a, s.b])).toEqual([
      [0, 99.25],
      [100.75, 199.25],
      [200.75, 300],
    ]);
  });

  it("insets both sides of every block when asked", () => {
    const spans = outlineSpans(buildBlockPaths([flat(0, 100)], scales, undefined, true).outline);
    expect(spans.map((s) => [s.a, s.b])).toEqual([[0.75, 99.25]]);
  });

  it("keeps list positions when filtering, so the gap stays where the neighbour is", () => {
    const blocks = [flat(0, 100), flat(100, 200)];
    const spans = outlineSpans(buildBlockPaths(blocks, scales, (_, i) => i === 1).outline);
    expect(spans.map((s) => [s.a, s.b])).toEqual([[100.75, 200]]);
  });

  it.each([
    ["left of the width by more than 2 px", flat(-50, -2.5), 0],
    ["right of the width by more than 2 px", flat(302.5, 320), 0],
    ["touching the margin", flat(-50, -2), 1],
    ["with no width left after the gap", flat(0, 1.5), 0],
  ])("culls a block %s", (_, block, count) => {
    const blocks = [flat(-100, -60), block, flat(400, 500)];
    const d = buildBlockPaths(blocks, scales, (_, i) => i === 1).outline;
    expect(outlineSpans(d)).toHaveLength(count);
  });

  it("rounds the top corners by 1 px, less on narrow blocks, and follows a ramp's slope", () => {
    const ramped = buildBlockPaths([{ t0: 0, t1: 100, p0: 0, p1: 50 }], scales).outline;
    // Starting at the baseline, up to 1 px under the corner, the curve and the slope to the far corner.
    expect(ramped).toBe("M0 100L0 101Q0 100 1 99.5L99 50.5Q100 50 100 51L100 100Z");
    const narrow = buildBlockPaths([flat(0, 1)], scales).outline;
    expect(narrow).toBe("M0 100L0 50.5Q0 50 0.5 50L0.5 50Q1 50 1 50.5L1 100Z");
  });

  it("draws the top edges 0.75 px under the top, between the corner midpoints", () => {
    expect(buildBlockPaths([flat(0, 100)], scales).topEdge).toBe("M0.5 50.75L99.5 50.75");
  });

  it("concatenates all blocks into one outline and one top-edge path", () => {
    const { outline, topEdge } = buildBlockPaths([flat(0, 100), flat(100, 200)], scales);
    expect(outline.match(/M/g)).toHaveLength(2);
    expect(topEdge.match(/M/g)).toHaveLength(2);
    expect(buildBlockPaths([], scales)).toEqual({ outline: "", topEdge: "" });
  });
});
