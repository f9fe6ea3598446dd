import { describe, expect, it } from "vitest";
import type { TrainerSample } from "../records";
import { addSparklineSample, emptySparkline, type Sparkline } from "./sparkline";

function feed(samples: TrainerSample[], line: Sparkline = emptySparkline()): Sparkline {
  return samples.reduce(addSparklineSample, line);
}

describe("addSparklineSample", () => {
  it("adds one point per whole second", () => {
    const line = feed([
      { elapsedSeconds: 10.2, power: 100, ftp: 200, heartRate: 120 },
      { elapsedSeconds: 10.9, power: 300, ftp: 200, heartRate: 150 },
    ]);
    expect(line.points).toEqual([{ elapsed: 10, powerPct: 50, heartRate: 120 }]);
  });

  it("starts over when ride time jumps back", () => {
    const long = feed(Array.from({ length: 601 }, (_, s) => ({ elapsedSeconds: s, power: 200, ftp: 250 })));
    expect(long.points.at(-1)?.elapsed).toBe(600);
    const line = feed([{ elapsedSeconds: 3, power: 100, targetPower: 150, targetPct: 100 }], long);
    expect(line.points).toEqual([{ elapsed: 3, powerPct: (100 / 150) * 100, heartRate: null }]);
    expect(line.referenceFtp).toBe(150);
  });

  it.each([
    { name: "the sample's ftp", sample: { power: 250, ftp: 250 }, ftp: 250, pct: 100 },
    {
      name: "target power over target percent",
      sample: { power: 250, targetPower: 200, targetPct: 80 },
      ftp: 250,
      pct: 100,
    },
    {
      name: "ftp 0 falls back to the target",
      sample: { power: 125, ftp: 0, targetPower: 200, targetPct: 80 },
      ftp: 250,
      pct: 50,
    },
    {
      name: "no ftp and target percent 0",
      sample: { power: 250, targetPower: 200, targetPct: 0 },
      ftp: null,
      pct: null,
    },
    { name: "no power", sample: { ftp: 250, heartRate: 140 }, ftp: 250, pct: null },
    { name: "null power", sample: { power: null, ftp: 250 }, ftp: 250, pct: null },
  ])("reference FTP from $name", ({ sample, ftp, pct }) => {
    const line = feed([{ elapsedSeconds: 1, ...sample }]);
    expect(line.referenceFtp).toBe(ftp);
    expect(line.points[0].powerPct).toBe(pct);
  });

  it("waits past samples with a zero target for a reference FTP, and the trace goes on", () => {
    const line = feed([
      { elapsedSeconds: 0, power: 100, targetPower: 0, targetPct: 50 },
      { elapsedSeconds: 1, power: 200, targetPower: 200, targetPct: 80 },
    ]);
    expect(line.referenceFtp).toBe(250);
    expect(line.points.map((p) => p.powerPct)).toEqual([null, 80]);
  });

  it("keeps the first reference FTP and averages the last five powers", () => {
    const powers = [200, 250, 300, 250, 200, 300];
    const line = feed(powers.map((power, s) => ({ elapsedSeconds: s, power, ftp: s === 0 ? 250 : 400 })));
    expect(line.referenceFtp).toBe(250);
    expect(line.points.map((p) => p.powerPct)).toEqual([80, 90, 100, 100, 96, 104]);
  });

  it("leaves the power window alone for samples without power", () => {
    const line = feed([
      { elapsedSeconds: 0, power: 250, ftp: 250 },
      { elapsedSeconds: 1, ftp: 250 },
      { elapsedSeconds: 2, power: 125, ftp: 250 },
    ]);
    expect(line.points.map((p) => p.powerPct)).toEqual([100, null, 75]);
  });

  it("ignores a sample without a ride time", () => {
    const line = feed([{ power: 100 } as unknown as TrainerSample]);
    expect(line).toEqual(emptySparkline());
  });
});
