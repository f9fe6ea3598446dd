import { describe, expect, it } from "vitest";
import { minuteLabels } from "./minuteLabels";
import { graphScales, heartRatePct, yOfPct } from "./scales";
import { plan, steady, thirtyMinutes } from "./test/plans";

const W = 1200;

describe("graph scales", () => {
  it("spans a structured plan whole, or the ride when it runs longer", () => {
    expect(graphScales(thirtyMinutes, 720, W)).toMatchObject({ w0: 0, span: 1800, nowX: 480 });
    expect(graphScales(thirtyMinutes, 2000, W)).toMatchObject({ span: 2000, nowX: W });
    expect(graphScales(plan([]), 0, W).span).toBe(1);
  });

  it("centres a base ride's hour on the current moment", () => {
    const s = graphScales(plan([steady(600, 60)], { isBaseRide: true }), 600, W);
    expect(s).toMatchObject({ w0: -1200, span: 3600, nowX: 600 });
    expect(s.x(0)).toBe(400);
  });

  it.each([
    [0, 104],
    [100, 38.4],
    [125, 22],
    [-20, 104],
    [160, 2],
  ])("puts %d%% of FTP at y %d", (pct, y) => {
    expect(yOfPct(pct)).toBeCloseTo(y, 6);
  });

  it("lets 155% rise just under the ceiling", () => {
    expect(yOfPct(155)).toBeCloseTo(2.32, 2);
  });

  it.each([
    ["without FTHR, 60 BPM at the floor", 60, null, 0],
    ["without FTHR, 200 BPM at the top", 200, null, 150],
    ["without FTHR, capped", 230, null, 150],
    ["without FTHR, 140 BPM", 140, null, (80 / 140) * 150],
    ["with FTHR, against it", 150, 160, 93.75],
    ["with FTHR, capped at 165", 300, 160, 165],
    ["a zero FTHR counts as none", 60, 0, 0],
  ])("maps heart rate %s", (_, bpm, fthr, pct) => {
    expect(heartRatePct(bpm, fthr)).toBeCloseTo(pct, 6);
  });
});

describe("minute labels", () => {
  it("labels a 30-minute plan at minute 12: 0 moved in, 10, 20, and no 30 at the edge", () => {
    expect(minuteLabels(graphScales(thirtyMinutes, 720, W))).toEqual([
      { x: 3, text: "0", anchor: "start" },
      { x: 400, text: "10", anchor: "middle" },
      { x: 800, text: "20", anchor: "middle" },
    ]);
  });

  it("labels a base ride at minute 10 from 0 a third of the way across, dropping 40 at the edge", () => {
    const labels = minuteLabels(graphScales(plan([steady(600, 60)], { isBaseRide: true }), 600, W));
    expect(labels.map((l) => [l.text, l.x])).toEqual([
      ["0", 400],
      ["10", 600],
      ["20", 800],
      ["30", 1000],
    ]);
  });

  it.each([
    [4800, ["0", "10", "20", "30", "40", "50", "60", "70"]],
    [4801, ["0", "15", "30", "45", "60", "75"]],
  ])("over a span of %d s steps by the right number of minutes", (span, texts) => {
    const labels = minuteLabels(graphScales(plan([steady(span, 60)]), 0, W));
    expect(labels.map((l) => l.text)).toEqual(texts);
  });
});
