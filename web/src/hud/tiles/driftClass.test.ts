import { describe, expect, it } from "vitest";
import { driftClass, driftColorClass, heartRateDrift, powerDrift } from "./driftClass";

describe("driftClass", () => {
  it.each([
    [205, 200, "on"],
    [195, 200, "on"],
    [207, 200, "drift"],
    [215, 200, "drift"],
    [215.5, 200, "off"],
    [216, 200, "off"],
    [180, 200, "off"],
  ])("(%s, %s) is %s", (a, b, cls) => {
    expect(driftClass(a, b)).toBe(cls);
  });
});

describe("bolt colour", () => {
  it.each([
    [207, 200, "text-drift-drift"],
    [205, 200, "text-drift-on"],
    [216, 200, "text-drift-off"],
    [207, null, "text-plum"],
    [207, 0, "text-plum"],
    [null, 200, "text-plum"],
  ])("power %s against target %s: %s", (power, target, colour) => {
    expect(driftColorClass(powerDrift(power, target))).toBe(colour);
  });
});

describe("heart colour", () => {
  it.each([
    [132, 140, 150, "drift"],
    [160, 140, 150, "drift"],
    [166, 140, 150, "off"],
    [145, 140, 150, "on"],
    [140, 140, 150, "on"],
    [200, 140, null, "on"],
    [120, 140, null, "off"],
  ])("heart rate %s against %s–%s is %s", (hr, low, high, cls) => {
    expect(heartRateDrift(hr, low, high)).toBe(cls);
  });

  it("is neutral without a heart rate", () => {
    expect(driftColorClass(heartRateDrift(null, 140, 150))).toBe("text-plum");
  });
});
