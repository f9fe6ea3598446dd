import { describe, expect, it } from "vitest";
import { steadyFit, type Fit } from "./fitScale";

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
