import { describe, expect, it } from "vitest";
import { overlaps, type Box } from "./box";
import { pullInside, type Placed } from "./pullInside";

const laptop = { width: 1280, height: 800 };
const box = (x: number, y: number, width = 200, height = 100): Box => ({ x, y, width, height });
const placed = (b: Box, design: Box = b, margin = 32, arranged = true): Placed => ({
  box: b,
  design,
  margin,
  arranged,
});
const at = (b: Box) => [b.x, b.y];

describe("pulling groups inside a screen they no longer fit", () => {
  it("leaves groups that fit where they are", () => {
    const items = [placed(box(32, 32)), placed(box(600, 400))];
    expect(pullInside(items, laptop).map(at)).toEqual([
      [32, 32],
      [600, 400],
    ]);
  });

  it("pulls a group inside the margins", () => {
    expect(pullInside([placed(box(1200, 760))], laptop).map(at)).toEqual([[1048, 668]]);
  });

  it("keeps the order of groups in a row: the one that lay left of another still does", () => {
    // Arranged on a wide screen: two tiles side by side near the right edge.
    const items = [placed(box(1300, 300), box(1300, 300)), placed(box(1510, 300), box(1510, 300))];
    const [left, right] = pullInside(items, laptop);
    expect(at(right)).toEqual([1048, 300]);
    expect(at(left)).toEqual([848, 300]);
    expect(overlaps(left, right)).toBe(false);
  });

  it("keeps a group above the band it sat on when the band grows", () => {
    // At 100 % the time tile sat on the band; at 200 % the band is twice as high.
    const band = placed(box(0, 800 - 320, 1280, 320), box(0, 640, 1280, 160), 0);
    const time = placed(box(1000, 800 - 288 - 120, 248, 120), box(1000, 800 - 160 - 60, 124, 60));
    const [, tile] = pullInside([band, time], laptop);
    expect(tile.y + tile.height).toBe(480);
  });

  it("moves apart groups that grew into each other, along the axis they lay furthest apart", () => {
    // Diagonal as designed, 100 px apart across and 60 down; at twice the size they overlap.
    const a = placed(box(100, 100, 300, 300), box(100, 100, 100, 100));
    const b = placed(box(300, 260, 300, 300), box(300, 260, 100, 100));
    const [pa, pb] = pullInside([a, b], laptop);
    expect(overlaps(pa, pb)).toBe(false);
    expect(pa.x + pa.width).toBe(pb.x);
    expect([pa.y, pb.y]).toEqual([100, 260]);
  });

  it("holds only arranged groups to their order: the designed layout and the count-down place the rest", () => {
    const designed = (b: Box, design: Box) => placed(b, design, 32, false);
    // The designed count-down over the messages at 200 %: both where the layout puts them.
    const countdown = { ...designed(box(560, 340, 800, 500), box(760, 440, 400, 248)), passing: true };
    const messages = designed(box(630, 600, 660, 160), box(790, 838, 340, 82));
    expect(pullInside([countdown, messages], laptop).map(at)).toEqual([
      [448, 268],
      [588, 600],
    ]);
    // An arranged group and the designed one it runs into keep their order; the count-down stays.
    const arranged = placed(box(600, 520, 300, 100), box(600, 520, 150, 50));
    const [a, m, c] = pullInside([arranged, messages, { ...countdown, arranged: true }], laptop);
    expect(a.y + a.height).toBeLessThanOrEqual(m.y);
    expect(overlaps(a, m)).toBe(false);
    expect(at(c)).toEqual([448, 268]);
  });

  it("keeps every group on the screen when the order cannot hold", () => {
    const items = [0, 1, 2, 3, 4, 5, 6].map((i) => placed(box(100 + i * 210, 300), box(100 + i * 210, 300)));
    for (const b of pullInside(items, laptop)) {
      expect(b.x).toBeGreaterThanOrEqual(32);
      expect(b.x + b.width).toBeLessThanOrEqual(1280 - 32);
    }
  });
});
