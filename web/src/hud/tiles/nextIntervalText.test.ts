import { describe, expect, it } from "vitest";
import type { PlanInterval, WorkoutPlan } from "../../core/records";
import { formatIntervalDuration, hidesNextDuration, nextIntervalText } from "./nextIntervalText";

const build: PlanInterval = {
  label: "Build",
  durationSeconds: 510,
  powerStartPct: 50,
  powerEndPct: 75,
  intervalType: "ramp",
};
const short: PlanInterval = { durationSeconds: 45, powerStartPct: 110, powerEndPct: 110 };
const hr: PlanInterval = {
  label: "Zone 2",
  durationSeconds: 600,
  powerStartPct: 60,
  powerEndPct: 60,
  hrTargetLowBpm: 140,
};

describe("nextIntervalText", () => {
  it.each<[string, PlanInterval, number | null, boolean, string]>([
    ["ramp with FTP", build, 200, false, "Build 100–150W · 8:30"],
    ["ramp without FTP", build, null, false, "Build 50–75% · 8:30"],
    ["FTP of 0 counts as unknown", build, 0, false, "Build 50–75% · 8:30"],
    ["steady without label", short, 200, false, "220W · 45s"],
    ["rounded watts", { ...short, powerStartPct: 87.5, powerEndPct: 87.5 }, 201, false, "176W · 45s"],
    ["heart-rate band", { ...hr, hrTargetHighBpm: 150 }, 200, false, "Zone 2 140–150 BPM · 10:00"],
    ["open-topped heart rate", hr, 200, false, "Zone 2 140+ BPM · 10:00"],
    ["duration hidden", build, 200, true, "Build 100–150W"],
  ])("%s", (_name, next, ftp, hide, text) => {
    expect(nextIntervalText(next, ftp, hide)).toBe(text);
  });

  it.each([
    [45, "45s"],
    [60, "1:00"],
    [510, "8:30"],
    [4500, "75:00"],
  ])("a duration of %s s reads %s", (seconds, text) => {
    expect(formatIntervalDuration(seconds)).toBe(text);
  });

  it.each<[Partial<WorkoutPlan> | null, boolean]>([
    [{ isBaseRide: true, steadyPowerPct: 65 }, true],
    [{ isBaseRide: true }, false],
    [{ steadyPowerPct: 65 }, false],
    [null, false],
  ])("plan %j hides durations: %s", (plan, hidden) => {
    expect(hidesNextDuration(plan && { intervals: [], ...plan })).toBe(hidden);
  });
});
