import { describe, expect, it } from "vitest";
import { durationParts, formatClock, formatMetric } from "./format";

describe("formatMetric", () => {
  it.each([
    [207.4, "207"],
    [207.5, "208"],
    [-2.5, "-2"],
    [0, "0"],
    [null, "—"],
    [undefined, "—"],
    [Number.NaN, "—"],
  ])("%s shows %s", (value, shown) => {
    expect(formatMetric(value)).toBe(shown);
  });
});

describe("formatClock", () => {
  it.each([
    [0, "00:00"],
    [65, "01:05"],
    [599.9, "09:59"],
    [3599, "59:59"],
    [3725, "1:02:05"],
    [36000, "10:00:00"],
  ])("%s s reads %s", (seconds, text) => {
    expect(formatClock(seconds)).toBe(text);
  });
});

describe("durationParts", () => {
  const text = (s: number) =>
    durationParts(s)
      .map((p) => `${p.value}${p.unit}`)
      .join(" ");
  it.each([
    [0, "0s"],
    [59, "59s"],
    [59.9, "59s"],
    [60, "1m 0s"],
    [3600, "1h 0m 0s"],
    [3725, "1h 2m 5s"],
    [-4, "0s"],
  ])("%s s shows %s", (seconds, shown) => {
    expect(text(seconds)).toBe(shown);
  });
});
