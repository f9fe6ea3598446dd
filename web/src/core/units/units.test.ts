import { describe, expect, it } from "vitest";
import { distanceIn, distanceLabels, elevationIn, readUnits, scaleBar, type Units } from "./units";

describe("conversions", () => {
  it.each([
    { units: "metric" as Units, meters: 42_000, distance: 42, elevation: 42_000 },
    { units: "imperial" as Units, meters: 1609.344, distance: 1, elevation: 5280 },
    { units: "imperial" as Units, meters: 640, distance: 0.39768, elevation: 2099.74 },
  ])("$meters m in $units", ({ units, meters, distance, elevation }) => {
    expect(distanceIn(units, meters)).toBeCloseTo(distance, 4);
    expect(elevationIn(units, meters)).toBeCloseTo(elevation, 1);
  });
  it("reads only the contract's units", () => {
    expect(["metric", "imperial", "Imperial", null, 2].map(readUnits)).toEqual([
      "metric",
      "imperial",
      null,
      null,
      null,
    ]);
  });
});

describe("distanceLabels: round kilometres or miles inside the route", () => {
  const values = (total: number, units: Units) => distanceLabels(total, units).map((l) => l.value);
  it.each([
    { total: 120_000, units: "metric" as Units, values: [20, 40, 60, 80, 100] },
    { total: 5000, units: "metric" as Units, values: [1, 2, 3, 4] },
    { total: 800, units: "metric" as Units, values: [] },
    // 120 km is 74.6 mi: a label every 10 mi.
    { total: 120_000, units: "imperial" as Units, values: [10, 20, 30, 40, 50, 60, 70] },
    // 5 km is 3.1 mi.
    { total: 5000, units: "imperial" as Units, values: [1, 2, 3] },
    { total: 1500, units: "imperial" as Units, values: [] },
    { total: 0, units: "imperial" as Units, values: [] },
  ])("$total m in $units", ({ total, units, values: expected }) => {
    expect(values(total, units)).toEqual(expected);
  });
  it("places each label where its distance lies", () => {
    const [first] = distanceLabels(3 * 1609.344 + 500, "imperial");
    expect(first.percent).toBeCloseTo((1609.344 / (3 * 1609.344 + 500)) * 100, 6);
  });
});

describe("scaleBar: the longest round distance within 80 px", () => {
  it.each([
    { mpp: 25, units: "metric" as Units, text: "2 KM", px: 80 },
    { mpp: 40, units: "metric" as Units, text: "2 KM", px: 50 },
    { mpp: 5, units: "metric" as Units, text: "200 M", px: 40 },
    { mpp: 25, units: "imperial" as Units, text: "1 MI", px: 64.37 },
    { mpp: 5, units: "imperial" as Units, text: "0.2 MI", px: 64.37 },
    { mpp: 1, units: "imperial" as Units, text: "200 FT", px: 60.96 },
    { mpp: 2000, units: "imperial" as Units, text: "50 MI", px: 40.23 },
  ])("$mpp m/px in $units: $text", ({ mpp, units, text, px }) => {
    const bar = scaleBar(mpp, units);
    expect(bar?.text).toBe(text);
    expect(bar?.px).toBeCloseTo(px, 1);
    expect(bar!.px).toBeLessThanOrEqual(80);
  });
  it.each([0, -1, Number.NaN, Number.POSITIVE_INFINITY])("%s m/px has no bar", (mpp) => {
    expect(scaleBar(mpp, "metric")).toBeNull();
  });
});
