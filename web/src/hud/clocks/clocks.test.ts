import { describe, expect, it } from "vitest";
import {
  idleElapsedClock,
  idleRemainingClock,
  sampleElapsed,
  sampleRemaining,
  tickElapsed,
  tickRemaining,
  type ElapsedClock,
  type RemainingClock,
} from "./clocks";

const T0 = 1_000_000;

describe("elapsed clock", () => {
  const at100 = sampleElapsed(idleElapsedClock, 100, T0);

  it("takes its first sample as it comes", () => {
    expect(sampleElapsed(idleElapsedClock, 0, T0).shown).toBe(0);
    expect(at100.shown).toBe(100);
  });

  it.each([
    ["a small step back holds", 97, 100],
    ["exactly 5 back still holds", 95, 100],
    ["more than 5 back starts again", 90, 90],
    ["up to 3 ahead waits for the tick", 103, 100],
    ["more than 3 ahead shows at once", 104, 104],
  ])("%s (100 then %s shows %s)", (_name, v, shown) => {
    expect(sampleElapsed(at100, v, T0 + 200).shown).toBe(shown);
  });

  it("after a step back, holds until the estimate passes the shown value", () => {
    let c: ElapsedClock = sampleElapsed(at100, 97, T0);
    const shownAt = (ms: number) => (c = tickElapsed(c, T0 + ms)).shown;
    expect([shownAt(1000), shownAt(2000), shownAt(3000), shownAt(4000)]).toEqual([100, 100, 100, 101]);
  });

  it("counts from the last sample, only in whole seconds", () => {
    expect(tickElapsed(at100, T0 + 999).shown).toBe(100);
    expect(tickElapsed(at100, T0 + 2500).shown).toBe(102);
  });

  it("does not tick before any sample, and keeps its identity when nothing changes", () => {
    expect(tickElapsed(idleElapsedClock, T0 + 5000)).toBe(idleElapsedClock);
    expect(tickElapsed(at100, T0 + 500)).toBe(at100);
  });
});

describe("remaining clock", () => {
  const at60 = sampleRemaining(idleRemainingClock, 60, T0);

  it("has no value before its first sample", () => {
    expect(idleRemainingClock.shown).toBeNull();
    expect(tickRemaining(idleRemainingClock, T0 + 3000)).toBe(idleRemainingClock);
    expect(at60.shown).toBe(60);
  });

  it.each([
    ["20 above resets", 80, 80],
    ["4 above does not raise", 64, 60],
    ["exactly 5 above does not raise", 65, 60],
    ["below waits for the tick", 50, 60],
  ])("%s (60 then %s shows %s)", (_name, v, shown) => {
    expect(sampleRemaining(at60, v, T0 + 100).shown).toBe(shown);
  });

  it("counts down from the base, rounding up, never below 0", () => {
    let c: RemainingClock = sampleRemaining(at60, 2, T0);
    const shownAt = (ms: number) => (c = tickRemaining(c, T0 + ms)).shown;
    expect([shownAt(500), shownAt(1000), shownAt(2000), shownAt(5000)]).toEqual([2, 1, 0, 0]);
  });

  it("never rises on a tick after a sample a little above", () => {
    const c = sampleRemaining(at60, 64, T0 + 1000);
    expect(tickRemaining(c, T0 + 2000).shown).toBe(60);
    expect(tickRemaining(c, T0 + 6000).shown).toBe(59);
  });
});
