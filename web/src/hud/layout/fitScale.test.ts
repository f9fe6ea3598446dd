import { describe, expect, it } from "vitest";
import { fitHudScale, steadyFit, type Fit, type GroupSizes } from "./fitScale";

describe("fitting the size to the screen", () => {
  // A workout ride's groups at 100 %, as the page draws them.
  const workout: GroupSizes = {
    topLeft: { width: 242, height: 122 },
    topRight: { height: 58 },
    bottomLeft: { height: 245 },
  };
  const fullHd = { width: 1920, height: 1080 };
  const laptop = { width: 1280, height: 800 };

  it.each([1, 1.25, 1.5])("draws %f as chosen where the left edge holds it", (chosen) => {
    expect(fitHudScale(chosen, fullHd, workout).scale).toBe(chosen);
  });

  it("caps the scale where the left edge's stack would reach past the screen", () => {
    const { scale } = fitHudScale(2, laptop, workout);
    expect(scale).toBeCloseTo((800 - 32) / (122 + 8 + 245 + 160));
    expect(32 + scale * (122 + 8 + 245 + 160)).toBeLessThanOrEqual(800);
  });

  it("never draws below the designed size, and follows what shows", () => {
    expect(fitHudScale(1.5, { width: 800, height: 400 }, workout).scale).toBe(1);
    const noColumn = { ...workout, bottomLeft: { height: 0 } };
    expect(fitHudScale(2, laptop, noColumn).scale).toBe(2);
  });

  const route: GroupSizes = {
    topLeft: { width: 234, height: 205 },
    topRight: { height: 58 },
    bottomLeft: { height: 245 },
  };

  it("shrinks the route map to the room between the power tiles and the band, and beside the route column", () => {
    const { scale, mapScale } = fitHudScale(2, fullHd, route);
    expect(mapScale).toBeGreaterThan(0);
    expect(mapScale).toBeLessThanOrEqual(scale);
    const mapBottom = 1080 - 240 * scale;
    expect(mapBottom - 300 * mapScale).toBeGreaterThanOrEqual(32 + scale * (58 + 8) - 1e-9);
    const narrow = fitHudScale(2, { width: 900, height: 1080 }, route);
    expect(900 - 32 - 390 * narrow.mapScale).toBeGreaterThanOrEqual(32 + narrow.scale * (234 + 8) - 1e-9);
  });

  it("leaves the route map out where even three quarters of it would not fit", () => {
    const withoutColumn = { ...route, bottomLeft: { height: 0 } };
    expect(fitHudScale(2, laptop, withoutColumn)).toEqual({ scale: 2, mapScale: 0 });
    expect(fitHudScale(1, laptop, withoutColumn).mapScale).toBe(1); // the designed HUD as it always was
  });

  it("draws as chosen until the groups are measured", () => {
    expect(fitHudScale(2, laptop, null)).toEqual({ scale: 2, mapScale: 2 });
  });
});

const fit = (scale: number, mapScale = scale): Fit => ({ scale, mapScale });

describe("steady fit", () => {
  it.each<[string, Fit | null, Fit, Fit]>([
    ["takes the first fit", null, fit(1.9589), fit(1.9589)],
    ["always takes a smaller scale", fit(1.9589), fit(1.9552, 1.49), fit(1.9552, 1.49)],
    ["keeps its scale against growth of a hair", fit(1.9552, 1.49), fit(1.9589, 1.5), fit(1.9552, 1.49)],
    ["takes real growth", fit(1.5), fit(2), fit(2)],
    ["takes a change of the map alone", fit(2, 1.2), fit(2, 0), fit(2, 0)],
  ])("%s", (_, drawn, next, expected) => {
    expect(steadyFit(drawn, next)).toEqual(expected);
  });

  it("settles a fit that measures its way back and forth between two scales", () => {
    // The groups measured at the larger scale ask for the smaller one, and the other way round.
    const asked = (scale: number) => fit(scale > 1.957 ? 1.9552 : 1.9589);
    let drawn: Fit | null = fit(2);
    const seen = new Set<number>();
    for (let i = 0; i < 6; i++) {
      drawn = steadyFit(drawn, asked(drawn.scale));
      if (i >= 2) seen.add(drawn.scale);
    }
    expect([...seen]).toEqual([1.9552]);
  });
});
