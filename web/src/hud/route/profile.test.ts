import { describe, expect, it } from "vitest";
import { hatchLayers, sampleElevations, steepness } from "./hatching";
import { distanceLabels } from "../../core/units/units";
import { profileLine, profileShape } from "./profileShape";
import { profileScales } from "./profileScales";
import { fitLabel, segmentBoxes } from "./segmentBoxes";
import { points, route } from "./test/routes";
import { svgNumber } from "../svg/svgNumber";

const lineXs = (d: string) => [...d.matchAll(/M([\d.]+) 0V104/g)].map((m) => Number(m[1]));

describe("elevation scales", () => {
  it("scales a route rising 4 m as if it rose 10 m", () => {
    const s = profileScales(
      points(5, 100, (i) => 200 + i),
      400,
      1000,
    )!;
    expect(s.y(200)).toBeCloseTo(100.52, 2);
    expect(s.y(204)).toBeGreaterThan(60);
  });

  it("spreads a real climb over the plot with room above and below", () => {
    const s = profileScales(
      points(3, 500, (i) => [100, 300, 200][i]),
      1000,
      500,
    )!;
    expect(s.summit.dist).toBe(500);
    expect(s.y(100)).toBeCloseTo(104 - (0.05 / 1.15) * 80, 6);
    expect(s.y(300)).toBeCloseTo(104 - (1.05 / 1.15) * 80, 6);
    expect(s.x(500)).toBe(250);
  });

  it("draws nothing for fewer than two points or no length", () => {
    expect(profileScales(points(1, 100), 100, 500)).toBeNull();
    expect(profileScales(points(3, 100), 0, 500)).toBeNull();
  });

  it("lays the line 0.75 px under the shape's edge and closes the shape on the baseline", () => {
    const pts = points(2, 1000, (i) => [100, 110][i]);
    const s = profileScales(pts, 1000, 100)!;
    expect(profileLine(pts, s)).toBe(`0,${svgNumber(s.y(100) + 0.75)} 100,${svgNumber(s.y(110) + 0.75)}`);
    expect(profileShape(pts, s)).toMatch(/^M0 104L0 [\d.]+L100 [\d.]+L100 104Z$/);
  });
});

describe("hatching", () => {
  it("hatches a flat route every 6.5 px in the palest layer", () => {
    const [pale, middle, bright] = hatchLayers(points(11, 100), 1000, 40, 2);
    expect(lineXs(pale)).toEqual([0.5, 7, 13.5, 20, 26.5, 33, 39.5]);
    expect(middle + bright).toBe("");
  });

  it("snaps lines to the device pixels", () => {
    expect(lineXs(hatchLayers(points(11, 100), 1000, 20, 1)[0])).toEqual([0.5, 7.5, 13.5]);
  });

  it("counts descents as flat", () => {
    const down = points(11, 100, (i) => 500 - i * 20);
    expect(steepness(sampleElevations(down, 1000, 100), 1000, 100).every((s) => s === 0)).toBe(true);
  });

  it("crowds and brightens the lines on a 10% climb", () => {
    const [pale, middle, bright] = hatchLayers(
      points(11, 100, (i) => i * 10),
      1000,
      40,
      1,
    );
    expect(pale + middle).toBe("");
    const xs = lineXs(bright);
    expect(xs[1] - xs[0]).toBeCloseTo(2, 0);
  });

  it.each([
    [1, 0],
    [3, 1],
    [6, 2],
  ])("puts a %d%% climb in layer %d", (pct, layer) => {
    const layers = hatchLayers(
      points(101, 100, (i) => i * pct),
      10000,
      200,
      1,
    );
    expect(layers.findIndex((d) => d !== "")).toBe(layer);
  });

  it("interpolates between points and keeps the first elevation of a pair at one distance", () => {
    // The plan's length runs past the last point, which repeats the one before it.
    const pts = [
      { lat: 0, lon: 0, ele: 0, dist: 0 },
      { lat: 0, lon: 0, ele: 10, dist: 50 },
      { lat: 0, lon: 0, ele: 90, dist: 50 },
    ];
    expect(sampleElevations(pts, 100, 4)).toEqual([2.5, 7.5, 10, 10]);
  });
});

describe("kilometre labels", () => {
  it.each([
    [120000, [20, 40, 60, 80, 100]],
    [60000, [10, 20, 30, 40, 50]],
    [42000, [5, 10, 15, 20, 25, 30, 35, 40]],
    [5000, [1, 2, 3, 4]],
    [800, []],
  ])("a %d m route has labels at %j km", (total, kms) => {
    expect(distanceLabels(total, "metric").map((l) => l.value)).toEqual(kms);
  });

  it("places each label at its share of the width", () => {
    expect(distanceLabels(5000, "metric")[0].percent).toBe(20);
  });
});

describe("segment boxes", () => {
  it.each([
    ["Summit", 40, "SU…"],
    ["Summit", 30, null],
    ["Summit", 60, "SUMMIT"],
    ["Alpe du Col", 60, "ALPE…"],
    ["Alp Col", 48, "ALP…"],
  ])("labels %s in %d px as %s", (name, width, label) => {
    expect(fitLabel(name, width)).toBe(label);
  });

  // 1000 m over 1000 px: a metre a pixel; a climb from 100 m to 200 m at 600 m.
  const plan = route(
    points(11, 100, (i) => (i <= 6 ? 100 + (i * 100) / 6 : 200 - (i - 6) * 10)),
    {
      segments: [
        { id: "a", name: "Summit", startDistanceMeters: 200, endDistanceMeters: 241 },
        { id: "b", name: "Summit", startDistanceMeters: 500, endDistanceMeters: 531 },
        { id: "c", name: "Sliver", startDistanceMeters: 900, endDistanceMeters: 900.4 },
        { id: "d", name: "Bump", startDistanceMeters: 350, endDistanceMeters: 381 },
      ],
    },
  );
  const scales = profileScales(plan.points, 1000, 1000)!;
  const [labelled, bare, bump] = segmentBoxes(plan, scales, "Summit", "active");

  it("labels a 40 px box over its terrain and skips a box narrower than a pixel", () => {
    expect(labelled).toMatchObject({ x1: 200.5, x2: 240.5, label: "SU…", active: true });
    expect(labelled.labelBaseline).toBeCloseTo(scales.y(plan.points[2].ele) - 11, 6);
    expect(labelled.top).toBeCloseTo(labelled.labelBaseline - 11.5, 6);
    expect(segmentBoxes(plan, scales, null, null)).toHaveLength(3);
  });

  it("reaches an unlabelled box up to y 24.5 over terrain below it", () => {
    expect(bare).toMatchObject({ label: null, top: 24.5 });
  });

  it("reaches an unlabelled box without points up to the plot top less 3.5", () => {
    expect(bump).toMatchObject({ label: null, top: 20.5 });
  });
});
