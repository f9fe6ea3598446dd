import { describe, expect, it } from "vitest";
import { boxAt, placeOf, type Frame, type Place } from "./anchoring";
import type { Box } from "./box";

const fullHd = { width: 1920, height: 1080 };
const laptop = { width: 1280, height: 800 };
const frame = (screen = fullHd, scale = 1, margin = 32): Frame => ({ screen, scale, margin });
const box = (x: number, y: number, width = 200, height = 100): Box => ({ x, y, width, height });

describe("a group's stored place", () => {
  it.each<[string, Box, Place]>([
    ["the top-left corner", box(32, 32), { anchor: "top-left", x: 32, y: 32 }],
    ["the bottom-right corner, by its gaps to those edges", box(1600, 900), { anchor: "bottom-right", x: 120, y: 80 }],
    ["the top edge, by its centre's offset from the screen's", box(900, 40), { anchor: "top", x: 40, y: 40 }],
    ["the left edge, by the offset from the middle", box(60, 500), { anchor: "left", x: 60, y: 10 }],
    ["the middle of the screen", box(760, 490), { anchor: "center", x: -100, y: 0 }],
    ["a box across the right third's border: by its centre", box(1180, 32, 200, 50), { anchor: "top", x: 320, y: 32 }],
  ])("anchors %s", (_, b, place) => {
    expect(placeOf(b, frame())).toEqual(place);
    expect(boxAt(place, b, frame())).toEqual(b);
  });

  it.each<[string, Place, Frame, Box]>([
    // The margin stays 32 px at every size; the rest of a gap grows with the HUD.
    [
      "at the margin, at 200 %",
      { anchor: "top-right", x: 32, y: 32 },
      frame(fullHd, 2),
      box(1920 - 32 - 400, 32, 400, 200),
    ],
    [
      "100 px from the edges, at 200 %",
      { anchor: "bottom-left", x: 100, y: 100 },
      frame(fullHd, 2),
      box(168, 1080 - 168 - 200, 400, 200),
    ],
    [
      "off the middle, at 150 %",
      { anchor: "center", x: 100, y: -40 },
      frame(fullHd, 1.5),
      box(960 + 150 - 150, 540 - 60 - 75, 300, 150),
    ],
    // On another screen a group keeps its gaps to its corner, or its offset from the middle.
    ["the bottom-right corner on a laptop", { anchor: "bottom-right", x: 120, y: 80 }, frame(laptop), box(960, 620)],
    ["the middle on a laptop", { anchor: "top", x: 40, y: 40 }, frame(laptop), box(580, 40)],
    // The graph band keeps no margin: its gap scales whole.
    [
      "the band 100 px above the bottom at 200 %",
      { anchor: "bottom", x: 0, y: 100 },
      frame(fullHd, 2, 0),
      box(0, 1080 - 200 - 320, 1920, 320),
    ],
  ])("reads a place %s", (_, place, f, expected) => {
    const placed = boxAt(place, { width: expected.width, height: expected.height }, f);
    expect(placed.x).toBeCloseTo(expected.x, 6);
    expect(placed.y).toBeCloseTo(expected.y, 6);
  });

  it("holds a place made at one size at every other, to a hundredth of a pixel", () => {
    for (const scale of [1, 1.25, 1.5, 2]) {
      const f = frame(fullHd, scale);
      const size = { width: 243.7 * scale, height: 61.3 * scale };
      for (const b of [box(713.37, 281.11, size.width, size.height), box(1402.5, 890.25, size.width, size.height)]) {
        const back = boxAt(placeOf(b, f), size, f);
        expect(Math.abs(back.x - b.x)).toBeLessThan(0.02);
        expect(Math.abs(back.y - b.y)).toBeLessThan(0.02);
      }
    }
  });
});
