import { describe, expect, it } from "vitest";
import type { CurrentInterval, WorkoutPlan } from "../../core/records";
import { initialHudState } from "../state/hudState";
import { rememberedInterval, tileLayer } from "./tileLayer";
import { rideSnapshot } from "../test/rideFixtures";
import { countsUp, heartRateTargetText, hidesIntervalTiles, nextPlanInterval } from "./tileRules";

const plan: WorkoutPlan = {
  intervals: [
    { label: "Warmup", durationSeconds: 300, powerStartPct: 50, powerEndPct: 60 },
    { durationSeconds: 60, powerStartPct: 100, powerEndPct: 100, isFree: true },
    { durationSeconds: 60, powerStartPct: 100, powerEndPct: 100 },
  ],
};

describe("tile layer", () => {
  const workout = rideSnapshot(
    { targetPower: 200 },
    { interval: { index: 0 }, workoutPlan: plan, events: [{ elapsedSeconds: 1, message: "Go" }] },
  );

  it("passes a workout ride through, without a route plan", () => {
    const layer = tileLayer({ ...initialHudState(), snapshot: workout });
    expect(layer).toMatchObject({
      routeRide: false,
      targetPower: 200,
      interval: { index: 0 },
      workoutPlan: plan,
      routePlan: null,
    });
    expect(layer.events).toHaveLength(1);
  });

  it("withholds the workout parts in a route ride told by the gradient alone", () => {
    const route = { ...workout, trainerData: { ...workout.trainerData!, routeGradePct: 4.2 } };
    const layer = tileLayer({ ...initialHudState(), snapshot: route });
    expect(layer).toMatchObject({ routeRide: true, targetPower: null, interval: null, events: [], workoutPlan: null });
  });

  it("remembers the last interval only while running", () => {
    const last: CurrentInterval = { index: 2 };
    const state = (rideState: string) => ({
      ...initialHudState(),
      lastInterval: last,
      snapshot: rideSnapshot({}, { rideState }),
    });
    expect(rememberedInterval(state("resumed"))).toBe(last);
    expect(rememberedInterval(state("paused"))).toBeNull();
  });
});

describe("interval tile rules", () => {
  it.each<[string, CurrentInterval, Partial<WorkoutPlan>, boolean]>([
    ["a plain interval shows", { index: 0, label: "Build" }, {}, false],
    ["a free interval hides", { index: 0, isFree: true }, {}, true],
    ["steady power hides others", { index: 0, label: "Main" }, { isSteadyPower: true }, true],
    ["steady power keeps Warmup", { index: 0, label: "Warmup" }, { isSteadyPower: true }, false],
    ["steady power keeps Cooldown", { index: 0, label: "Cooldown" }, { isSteadyPower: true }, false],
  ])("%s", (_name, interval, planFields, hidden) => {
    expect(hidesIntervalTiles(interval, { ...plan, ...planFields })).toBe(hidden);
  });

  it.each([
    [0, null],
    [1, plan.intervals[2]],
    [2, null],
  ])("after interval %s the next one is %j (free and missing ones are not announced)", (index, next) => {
    expect(nextPlanInterval({ index }, plan)).toEqual(next);
  });

  it.each<[string, CurrentInterval, Partial<WorkoutPlan>, boolean]>([
    ["time intervals count down", { index: 0 }, {}, false],
    ["energy targets count up", { index: 0, kilojouleTarget: 50 }, {}, true],
    ["steady-power plans count up", { index: 0 }, { steadyPowerPct: 70 }, true],
  ])("%s", (_name, interval, planFields, up) => {
    expect(countsUp(interval, { ...plan, ...planFields })).toBe(up);
  });

  it.each([
    [140, 150, "145"],
    [140, 151, "146"],
    [140, null, "140+"],
  ])("heart-rate target %s–%s reads %s", (low, high, text) => {
    expect(heartRateTargetText(low, high)).toBe(text);
  });
});
