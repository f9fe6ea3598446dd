import { describe, expect, it } from "vitest";
import type { SparklinePoint } from "../../core/records";
import { ghostBlocks } from "./ghostBlocks";
import { heartRateBand } from "./heartRateBand";
import { nowLine } from "./nowLine";
import { peakMarkerPlace } from "./peakMarkerPlace";
import { rideGraphModel, type RideGraphInputs } from "./rideGraphModel";
import { graphScales, yOfPct } from "./scales";
import { outlineSpans } from "./test/outlineSpans";
import { plan, ramp, steady, thirtyMinutes } from "./test/plans";
import { linePoints } from "./traces";
import { zoneColor } from "./zoneColor";

const W = 1200;

function model(more: Partial<RideGraphInputs> = {}, nowMs = 1_000_000) {
  const inputs: RideGraphInputs = {
    plan: thirtyMinutes,
    interval: { index: 1 },
    intervalElapsed: 120,
    rideElapsed: 720,
    ghosts: null,
    sparkline: [],
    fthr: null,
    ...more,
  };
  return rideGraphModel(inputs, W, nowMs);
}

describe("zone colours", () => {
  it.each([
    [0, "#6B7280"],
    [55.9, "#6B7280"],
    [56, "#22C55E"],
    [76, "#EAB308"],
    [91, "#F97316"],
    [105.9, "#F97316"],
    [106, "#EF4444"],
    [121, "#A855F7"],
    [150.9, "#A855F7"],
    [151, "#6B7280"],
  ])("%d%% is %s", (pct, color) => {
    expect(zoneColor(pct)).toBe(color);
  });
});

describe("the ride graph's drawing", () => {
  it("draws the current block in its zone colour, apart from the paper plan blocks", () => {
    const m = model();
    expect(m.current?.color).toBe("#F97316");
    expect(outlineSpans(m.current!.outline).map((s) => [s.a, s.b])).toEqual([[400.75, 799.25]]);
    expect(outlineSpans(m.planOutline)).toHaveLength(2);
  });

  it("puts the FTP line on the pixel grid at 100%", () => {
    expect(model().ftpLineY).toBe(38.5);
  });

  it("shows a heart-rate interval as its band, without plan or peak", () => {
    const m = model({ interval: { index: 1, hrTargetLowBpm: 140, hrTargetHighBpm: 150 } });
    expect(m.planOutline).toBe("");
    expect(m.current).toBeNull();
    expect(m.peak).toBeNull();
    expect(m.heartRateBand).not.toBeNull();
    expect(m.now.top).toBe(22);
    expect(model().heartRateBand).toBeNull();
  });
});

describe("heart-rate band", () => {
  it("runs between 85.7% and 96.4% for 140–150 BPM without FTHR, with lines on both edges", () => {
    const band = heartRateBand({ index: 0, hrTargetLowBpm: 140, hrTargetHighBpm: 150 }, null)!;
    expect(band.yLow).toBeCloseTo(yOfPct(85.714), 2);
    expect(band.yHigh).toBeCloseTo(yOfPct(96.429), 2);
    expect(band).toMatchObject({ lowLine: 47.5, highLine: 41.5 });
  });

  it("reaches the plot top with only a low bound, and has only its lower line", () => {
    expect(heartRateBand({ index: 0, hrTargetLowBpm: 140 }, null)).toMatchObject({ yHigh: 22, highLine: null });
  });

  it("is not drawn when the bounds are upside down", () => {
    expect(heartRateBand({ index: 0, hrTargetLowBpm: 160, hrTargetHighBpm: 150 }, null)).toBeNull();
  });
});

describe("ghosts", () => {
  const ghost = { startedAt: 980_000, expiresAt: 1_060_000, durationSeconds: 60, powerStartPct: 90, powerEndPct: 110 };

  it("places a ghost started 20 s ago at ride time 300 from 280 s", () => {
    expect(ghostBlocks([ghost], 300, 1_000_000)).toEqual([{ t0: 280, t1: 340, p0: 90, p1: 90 }]);
    expect(ghostBlocks([{ ...ghost, intervalType: "ramp" }], 300, 1_000_000)[0].p1).toBe(110);
  });

  it("drops a ghost once it has expired, and never starts one before the ride", () => {
    expect(ghostBlocks([ghost], 300, 1_060_001)).toEqual([]);
    expect(ghostBlocks([ghost], 300, 1_060_000)).toHaveLength(1);
    expect(ghostBlocks([ghost], 10, 1_000_000)[0].t0).toBe(0);
  });
});

describe("traces", () => {
  const point = (elapsed: number, powerPct: number | null, heartRate: number | null = null): SparklinePoint => ({
    elapsed,
    powerPct,
    heartRate,
  });

  it("draws heart rate on the percent scale", () => {
    const m = model({ sparkline: [point(0, null, 60), point(720, null, 200)] });
    expect(m.heartRateTraces.map(linePoints)).toEqual(["0,104 480,5.6"]);
    expect(m.powerTraces).toEqual([]);
  });
});

describe("peak glyph", () => {
  const x = (t: number) => t;
  it("stands over the hardest block, the first of equals, 2 px above its top", () => {
    const blocks = [
      { t0: 0, t1: 100, p0: 80, p1: 80 },
      { t0: 100, t1: 200, p0: 60, p1: 120 },
      { t0: 200, t1: 300, p0: 90, p1: 90 },
    ];
    expect(peakMarkerPlace(blocks, x, yOfPct, 1000)).toEqual({ x: 150, baseY: yOfPct(120) - 2 });
  });

  it.each([
    ["too near the left edge", 0, 12, null],
    ["too near the right edge", 988, 1000, null],
    ["ignoring blocks without length", 50, 50, null],
  ])("is not drawn %s", (_, t0, t1, expected) => {
    expect(peakMarkerPlace([{ t0, t1, p0: 100, p1: 100 }], x, yOfPct, 1000)).toBe(expected);
  });
});

describe("now line", () => {
  const scales = graphScales(plan([ramp(600, 50, 100), steady(600, 60)]), 300, 1200);

  it("reaches up to the plan under it, a ramp read where the line stands", () => {
    const blocks = [
      { t0: 0, t1: 600, p0: 50, p1: 100 },
      { t0: 600, t1: 1200, p0: 60, p1: 60 },
    ];
    expect(nowLine(blocks, scales, false)).toEqual({ x: 300.5, top: yOfPct(75) });
  });

  it("takes the higher of a block and an overlay at the same time", () => {
    const blocks = [
      { t0: 0, t1: 600, p0: 50, p1: 100 },
      { t0: 200, t1: 400, p0: 110, p1: 110 },
    ];
    expect(nowLine(blocks, scales, false).top).toBe(yOfPct(110));
  });

  it("reaches the plot top where nothing is planned and in heart-rate mode", () => {
    expect(nowLine([], scales, false).top).toBe(22);
    expect(nowLine([{ t0: 0, t1: 600, p0: 50, p1: 50 }], scales, true).top).toBe(22);
  });
});
