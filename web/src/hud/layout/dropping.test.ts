import { describe, expect, it } from "vitest";
import type { Box } from "./box";
import { clampBox, dropGroup, freePlace, snapBox, type Drop } from "./dropping";

const screen = { width: 1920, height: 1080 };
const box = (x: number, y: number, width = 200, height = 100): Box => ({ x, y, width, height });
const drop = (b: Box, more: Partial<Drop> = {}): Drop => ({
  box: b,
  from: box(32, 32),
  others: [],
  screen,
  margin: 32,
  fullWidth: false,
  ...more,
});
const at = (b: Box) => [b.x, b.y];

describe("snapping a dropped group", () => {
  const other = box(1000, 400, 300, 120); // right edge 1300, bottom 520
  it.each<[string, Box, number[]]>([
    ["to the margin from within 12 px", box(43, 500), [32, 500]],
    ["to the far margin", box(1920 - 32 - 200 - 10, 1080 - 32 - 100 + 11), [1688, 948]],
    ["not from 13 px away", box(45, 500), [45, 500]],
    ["its left edge to another's right edge", box(1309, 700), [1300, 700]],
    ["its right edge to another's left edge", box(805, 700), [800, 700]],
    ["its top in line with another's top", box(500, 392), [500, 400]],
    ["its top to another's bottom", box(1050, 530), [1050, 520]],
    ["to the nearest of two candidates", box(1297, 526), [1300, 520]],
  ])("%s", (_, b, expected) => {
    expect(at(snapBox(drop(b, { others: [other] })))).toEqual(expected);
  });

  it("moves the graph band up and down only, to the screen's very edge", () => {
    const band = box(0, 1080 - 160 - 9, 1920, 160);
    expect(at(snapBox(drop({ ...band, x: 40 }, { margin: 0, fullWidth: true })))).toEqual([0, 920]);
  });
});

describe("keeping a dropped group on the screen", () => {
  it.each<[string, Box, number[]]>([
    ["off the left and top edges", box(-150, -40), [32, 32]],
    ["off the right and bottom edges", box(1900, 1070), [1688, 948]],
    ["inside: where it is", box(600, 300), [600, 300]],
  ])("%s", (_, b, expected) => {
    expect(at(clampBox(b, screen, 32))).toEqual(expected);
  });

  it("centres a group wider than the room between the margins", () => {
    expect(clampBox(box(300, 300, 1900, 100), screen, 32).x).toBe(10);
  });
});

describe("never over another group", () => {
  const power = box(1600, 32, 288, 60);
  const time = box(1700, 860, 188, 60);

  it("takes the nearest free place beside the group it landed on", () => {
    const landed = freePlace(drop(box(1580, 50, 200, 100), { others: [power, time] }));
    expect(at(landed)).toEqual([1580, 92]); // just below the power tiles: 42 px down, nearer than 220 px left
  });

  it("goes back where it came from when there is no free place", () => {
    const wall = box(32, 32, 1856, 1016);
    const from = box(700, 500);
    expect(freePlace(drop(box(600, 300), { from, others: [wall] }))).toBe(from);
  });

  it("stays where it was dropped when it overlaps nothing, touching an edge included", () => {
    const touching = box(1400, 32, 200, 60);
    expect(freePlace(drop(touching, { others: [power] }))).toBe(touching);
  });

  it("finds a free place for the band only above or below what it landed on", () => {
    const band = box(0, 30, 1920, 160);
    const landed = freePlace(drop(band, { others: [power], margin: 0, fullWidth: true }));
    expect(landed).toEqual({ ...band, y: 92 });
  });

  it("from a drop off the screen to a place on it, snapped and clear of the others", () => {
    const landed = dropGroup(drop(box(1850, -30), { others: [power] }));
    expect(landed.x + landed.width).toBeLessThanOrEqual(1920 - 32);
    expect(landed.y).toBeGreaterThanOrEqual(32);
    expect(at(landed)).toEqual([1688, 92]);
  });
});
