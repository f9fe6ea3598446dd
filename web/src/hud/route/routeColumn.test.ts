import { describe, expect, it } from "vitest";
import type { RoutePlan, TrainerSample } from "../../core/records";
import { climbCategoryLabel } from "./climbCategoryLabel";
import { currentSegment, distanceText, gradientText, routeTotal } from "./routeColumn";

describe("route column texts", () => {
  it.each([
    [6, "6.0%"],
    [-2.5, "-2.5%"],
    [12.34, "12.3%"],
    [-0.04, "0.0%"],
    [null, "—"],
    [undefined, "—"],
  ])("gradient %s reads %s", (pct, text) => {
    expect(gradientText(pct)).toBe(text);
  });

  it.each([
    [12345, 42000, "12.3/42.0"],
    [0, 800, "0.0/0.8"],
    [null, 42000, null],
    [12345, null, null],
    [12345, 0, null],
  ])("%s m of %s m reads %s", (meters, total, text) => {
    expect(distanceText(meters, total)).toBe(text);
  });

  it.each([
    [12345, 42000, "7.7/26.1"],
    [1609.344, 1609.344 * 10, "1.0/10.0"],
    [0, 800, "0.0/0.5"],
  ])("%s m of %s m reads %s in miles", (meters, total, text) => {
    expect(distanceText(meters, total, "imperial")).toBe(text);
  });

  it("takes the route's length from the plan, else from the sample", () => {
    const sample = { elapsedSeconds: 0, routeTotalDistance: 30000 };
    expect(routeTotal({ totalDistanceMeters: 42000 } as RoutePlan, sample)).toBe(42000);
    expect(routeTotal(null, sample)).toBe(30000);
  });

  it.each([
    [5, "HC"],
    [4, "CAT1"],
    [3, "CAT2"],
    [2, "CAT3"],
    [1, "CAT4"],
    [0, null],
    [null, null],
    [6, null],
    [2.5, null],
  ])("climb category %s is tagged %s", (category, tag) => {
    expect(climbCategoryLabel(category)).toBe(tag);
  });
});

describe("current segment", () => {
  const plan = {
    points: [],
    boundingBox: { minLat: 0, maxLat: 1, minLon: 0, maxLon: 1 },
    totalDistanceMeters: 10000,
    segments: [
      { id: 1, name: "Summit", startDistanceMeters: 1000, endDistanceMeters: 3000, climbCategory: 5 },
      { id: 2, name: "Summit", startDistanceMeters: 6000, endDistanceMeters: 7000, climbCategory: 1 },
    ],
  } satisfies RoutePlan;
  const at = (more: Partial<TrainerSample>): TrainerSample => ({ elapsedSeconds: 0, segmentName: "Summit", ...more });

  it.each([
    ["an active one with its progress", { segmentState: "active", segmentProgress: 0.4 }, 0.4],
    ["an active one without progress", { segmentState: "active" }, 0],
    ["progress clamped", { segmentState: "active", segmentProgress: 1.7 }, 1],
    ["an approaching one at no progress", { segmentState: "approaching", segmentProgress: 0.4 }, 0],
  ])("shows %s, the plan's first segment of that name", (_, more, progress) => {
    expect(currentSegment(plan, at(more))).toEqual({ name: "Summit", climbCategory: 5, progress });
  });

  it.each([
    ["another state", at({ segmentState: "done" })],
    ["a name the plan does not list", at({ segmentState: "active", segmentName: "Col" })],
    ["no name", at({ segmentState: "active", segmentName: null })],
  ])("hides with %s", (_, sample) => {
    expect(currentSegment(plan, sample)).toBeNull();
  });

  it("hides without a plan", () => {
    expect(currentSegment(null, at({ segmentState: "active" }))).toBeNull();
  });
});
