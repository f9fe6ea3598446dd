import { describe, expect, it } from "vitest";
import type { CurrentInterval, WorkoutPlan } from "../../core/records";
import { graphBlocks } from "./blocks";
import { mergeContinuousIntervals } from "./mergeContinuousIntervals";
import { graphScales } from "./scales";
import { plan, ramp, steady, thirtyMinutes } from "./test/plans";

function blocksOf(p: WorkoutPlan, interval: CurrentInterval, intervalElapsed: number, rideElapsed: number) {
  return graphBlocks({ plan: p, interval, intervalElapsed, scales: graphScales(p, rideElapsed, 1000) });
}

const spans = (bs: { t0: number; t1: number }[]) => bs.map((b) => [b.t0, b.t1]);

describe("structured plan blocks", () => {
  it("draws one block per interval, the current one marked, ramps sloping and others flat", () => {
    const b = blocksOf(thirtyMinutes, { index: 1 }, 120, 720);
    expect(b.plan).toEqual([
      { t0: 0, t1: 600, p0: 50, p1: 75 },
      { t0: 600, t1: 1200, p0: 95, p1: 95 },
      { t0: 1200, t1: 1800, p0: 60, p1: 60 },
    ]);
    expect(b.current).toBe(1);
    expect(b.overlays).toEqual([]);
  });

  it("stretches an overrun interval: 90 s into a 60 s one, later blocks move 30 s", () => {
    const p = plan([steady(60, 80), steady(60, 100), steady(120, 50)]);
    expect(spans(blocksOf(p, { index: 0 }, 90, 90).plan)).toEqual([
      [0, 90],
      [90, 150],
      [150, 270],
    ]);
  });

  it("treats an index past the end as the last interval", () => {
    expect(blocksOf(thirtyMinutes, { index: 9 }, 10, 1790).current).toBe(2);
  });

  it("leaves free intervals out but keeps their time", () => {
    const p = plan([steady(60, 80), steady(60, 0, { isFree: true }), steady(60, 90)]);
    const b = blocksOf(p, { index: 2 }, 10, 130);
    expect(spans(b.plan)).toEqual([
      [0, 60],
      [120, 180],
    ]);
    expect(b.current).toBe(1);
  });

  it("lifts energy-target intervals into overlays, and the current one when the interval is a voice one", () => {
    const p = plan([steady(60, 80), steady(60, 100, { kilojouleTarget: 20 }), steady(60, 90)]);
    expect(blocksOf(p, { index: 0 }, 10, 10).overlays).toEqual([{ t0: 60, t1: 120, p0: 100, p1: 100, kind: "kj" }]);
    const voiced = blocksOf(p, { index: 2, isVoiceInterval: true }, 10, 130);
    expect(voiced.overlays.map((o) => o.kind)).toEqual(["kj", "voice"]);
    expect(voiced.current).toBeNull();
    expect(spans(voiced.plan)).toEqual([[0, 60]]);
  });
});

describe("special plans", () => {
  it("draws nothing of the plan in a heart-rate interval", () => {
    expect(blocksOf(thirtyMinutes, { index: 1, hrTargetLowBpm: 140 }, 10, 610)).toEqual({
      heartRateMode: true,
      plan: [],
      current: null,
      overlays: [],
    });
  });

  it.each([
    ["the plan's steady level", { steadyPowerPct: 72 }, 72],
    ["the interval's level without one", {}, 58],
  ])("draws a steady-power ride as one block across the window at %s", (_, more, level) => {
    const p = plan([steady(600, 58)], { isSteadyPower: true, isBaseRide: true, ...more });
    const b = blocksOf(p, { index: 0 }, 300, 300);
    expect(b.plan).toEqual([{ t0: 0, t1: 2100, p0: level, p1: level }]);
    expect(b.current).toBeNull();
  });

  it("lays an energy-target interval's plan out as planned, with the energy block growing over it", () => {
    const p = plan([ramp(120, 50, 70), steady(300, 80, { kilojouleTarget: 60 }), steady(120, 50)]);
    const b = blocksOf(p, { index: 1, kilojouleTarget: 60 }, 400, 520);
    expect(spans(b.plan)).toEqual([
      [0, 120],
      [120, 420],
      [420, 540],
    ]);
    expect(b.current).toBe(2);
    expect(b.overlays).toEqual([{ t0: 120, t1: 520, p0: 80, p1: 80, kind: "kj-live" }]);
  });

  describe("a voice plan", () => {
    // Steady riding with a voice interval between two parts and an energy-target voice interval later.
    const voice = plan([
      steady(300, 60, { label: "Ride" }),
      steady(60, 90, { label: "Talk", isVoice: true }),
      steady(300, 60, { label: "Ride" }),
      steady(120, 100, { label: "Push", isVoice: true, kilojouleTarget: 30 }),
      steady(300, 60, { label: "Ride" }),
    ]);

    it("draws the plan without its voice intervals, merged, and voice blocks over it", () => {
      const b = blocksOf(voice, { index: 2 }, 100, 460);
      expect(b.plan).toEqual([{ t0: 0, t1: 900, p0: 60, p1: 60 }]);
      expect(b.current).toBe(0);
      expect(b.overlays).toEqual([{ t0: 300, t1: 360, p0: 90, p1: 90, kind: "voice" }]);
    });

    it("grows the energy block of the voice interval being ridden and keeps finished ones", () => {
      expect(blocksOf(voice, { index: 3 }, 50, 710).overlays.map((o) => [o.kind, o.t0, o.t1])).toEqual([
        ["voice", 300, 360],
        ["kj-live", 660, 710],
      ]);
      expect(blocksOf(voice, { index: 4 }, 50, 830).overlays.map((o) => [o.kind, o.t0, o.t1])).toEqual([
        ["voice", 300, 360],
        ["kj", 660, 780],
      ]);
    });

    it("stretches the last block to the current plan time", () => {
      const b = blocksOf(voice, { index: 4 }, 400, 1180);
      expect(b.plan[b.plan.length - 1].t1).toBe(1180);
    });

    it("prefers the plan's base intervals", () => {
      const b = blocksOf({ ...voice, baseIntervals: [steady(500, 55), steady(580, 70)] }, { index: 0 }, 10, 10);
      expect(spans(b.plan)).toEqual([
        [0, 500],
        [500, 1080],
      ]);
    });
  });
});

describe("mergeContinuousIntervals", () => {
  it.each([
    ["flat at one level", [steady(60, 70), steady(90, 70)], [[150, 70, 70]]],
    ["a ramp carried on at its slope", [ramp(100, 50, 60), ramp(100, 60, 70)], [[200, 50, 70]]],
    [
      "a ramp whose slope changes",
      [ramp(100, 50, 60), ramp(100, 60, 80)],
      [
        [100, 50, 60],
        [100, 60, 80],
      ],
    ],
    [
      "a step in level",
      [steady(60, 70), steady(60, 80)],
      [
        [60, 70, 70],
        [60, 80, 80],
      ],
    ],
    [
      "other labels",
      [steady(60, 70, { label: "A" }), steady(60, 70, { label: "B" })],
      [
        [60, 70, 70],
        [60, 70, 70],
      ],
    ],
    [
      "a free and a paced one",
      [steady(60, 70), steady(60, 70, { isFree: true })],
      [
        [60, 70, 70],
        [60, 70, 70],
      ],
    ],
    ["absent and false freedom", [steady(60, 70, { isFree: false }), steady(60, 70)], [[120, 70, 70]]],
    [
      "a steady and a flat ramp",
      [steady(60, 70), ramp(60, 70, 70)],
      [
        [60, 70, 70],
        [60, 70, 70],
      ],
    ],
  ])("%s", (_, input, expected) => {
    expect(mergeContinuousIntervals(input).map((i) => [i.durationSeconds, i.powerStartPct, i.powerEndPct])).toEqual(
      expected,
    );
  });
});
