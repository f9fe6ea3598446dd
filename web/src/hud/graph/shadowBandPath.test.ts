import { describe, expect, it } from "vitest";
import { mulberry32, shadowBandPath } from "./shadowBandPath";

const band = (width: number) =>
  shadowBandPath({ width, height: 200, meanFromBottom: 110, depth: 32, softness: 26, seed: 1196574209 });

describe("shadow band", () => {
  it("draws numbers in [0, 1) and repeats them for a seed", () => {
    const a = mulberry32(42);
    const b = mulberry32(42);
    const draws = Array.from({ length: 1000 }, () => a());
    expect(draws.every((d) => d >= 0 && d < 1)).toBe(true);
    expect(Array.from({ length: 1000 }, () => b())).toEqual(draws);
    expect(mulberry32(43)()).not.toBe(draws[0]);
  });

  it("gives the same band for the same width, and another for another width", () => {
    expect(band(1280).path).toBe(band(1280).path);
    expect(band(1920).path).not.toBe(band(1280).path);
  });

  it("covers the width and the blur margin on both sides and closes below the bottom", () => {
    const { path, margin } = band(1280);
    expect(margin).toBe(104);
    const xs = [...path.matchAll(/[MLC](-?[\d.]+) /g)].map((m) => Number(m[1]));
    expect(xs[0]).toBeLessThanOrEqual(-margin);
    expect(Math.max(...xs)).toBeGreaterThan(1280 + margin);
    expect(path).toMatch(new RegExp(`L-?[\\d.]+ ${200 + margin}L-?[\\d.]+ ${200 + margin}Z$`));
  });

  it("waves around its mean line within the depth", () => {
    const ys = [...band(1280).path.matchAll(/C[-\d.]+ ([-\d.]+) [-\d.]+ ([-\d.]+)/g)].flatMap((m) => [
      Number(m[1]),
      Number(m[2]),
    ]);
    expect(Math.min(...ys)).toBeGreaterThanOrEqual(90 - 16);
    expect(Math.max(...ys)).toBeLessThanOrEqual(90 + 16);
  });

  it("survives a zero width", () => {
    expect(band(0).width).toBe(1);
  });
});
