import { describe, expect, it } from "vitest";
import { emptyRideSnapshot, readLanMessage, readRideStream, readSnapshot } from "./records";

describe("readSnapshot", () => {
  it.each([
    { name: "a payload that is not an object", payload: "nonsense", expected: {} },
    {
      name: "lists that are not arrays",
      payload: { events: "x", sparkline: { 0: 1 }, ghostIntervals: 7 },
      expected: { ghostIntervals: [] },
    },
    {
      name: "records that are not objects",
      payload: { trainerData: 5, interval: [1], workoutPlan: "plan", routePlan: true },
      expected: {},
    },
    { name: "a ride state that is not text", payload: { rideState: { state: "x" } }, expected: {} },
    {
      name: "sample numbers that are not finite numbers",
      payload: { trainerData: { elapsedSeconds: 12, power: Infinity, cadence: "90", heartRate: NaN, extra: "kept" } },
      expected: { trainerData: { elapsedSeconds: 12, extra: "kept" } },
    },
    {
      name: "texts that are not strings",
      payload: { trainerData: { elapsedSeconds: 1, segmentName: { x: 1 } }, interval: { index: 1, label: 42 } },
      expected: { trainerData: { elapsedSeconds: 1 }, interval: { index: 1 } },
    },
    {
      name: "plan intervals without their numbers, and a plan list that is not an array",
      payload: {
        workoutPlan: {
          intervals: [
            { durationSeconds: 60, powerStartPct: 50, powerEndPct: 50 },
            { durationSeconds: "60", powerStartPct: 50, powerEndPct: 50 },
            null,
          ],
          baseIntervals: "none",
        },
      },
      expected: {
        workoutPlan: { intervals: [{ durationSeconds: 60, powerStartPct: 50, powerEndPct: 50 }], baseIntervals: [] },
      },
    },
    {
      name: "route items without their numbers",
      payload: {
        routePlan: {
          points: [
            { lat: 1, lon: 2, ele: 3, dist: 0 },
            { lat: 1, lon: 2, ele: null, dist: 5 },
          ],
          boundingBox: { minLat: 0, maxLat: 1, minLon: 0, maxLon: 1 },
          totalDistanceMeters: 5,
          segments: [{ id: 1, name: "Climb", startDistanceMeters: 0, endDistanceMeters: 10, climbCategory: "HC" }],
          landmarks: 3,
        },
      },
      expected: {
        routePlan: {
          points: [{ lat: 1, lon: 2, ele: 3, dist: 0 }],
          boundingBox: { minLat: 0, maxLat: 1, minLon: 0, maxLon: 1 },
          totalDistanceMeters: 5,
          segments: [{ id: 1, name: "Climb", startDistanceMeters: 0, endDistanceMeters: 10 }],
          landmarks: [],
        },
      },
    },
    {
      name: "a route without a usable bounding box or length, and an interval without its index",
      payload: {
        routePlan: { points: [], boundingBox: "box", totalDistanceMeters: 5 },
        interval: { label: "Warmup" },
      },
      expected: {},
    },
    {
      name: "a plan without its list of intervals",
      payload: { workoutPlan: { isSteadyPower: true } },
      expected: { workoutPlan: { isSteadyPower: true, intervals: [] } },
    },
    {
      name: "events and sparkline points without what they need",
      payload: {
        events: [{ elapsedSeconds: 5, message: "Go" }, { elapsedSeconds: 6 }, "text"],
        sparkline: [
          { elapsed: 1, powerPct: NaN, heartRate: 120 },
          { powerPct: 80, heartRate: null },
        ],
      },
      expected: { events: [{ elapsedSeconds: 5, message: "Go" }], sparkline: [{ elapsed: 1, heartRate: 120 }] },
    },
  ])("$name", ({ payload, expected }) => {
    expect(readSnapshot(payload)).toEqual({ ...emptyRideSnapshot(), ...expected });
  });

  it("hands sound records and lists on as they are, without copying them", () => {
    const trainerData = { elapsedSeconds: 5, power: 200 };
    const sparkline = [{ elapsed: 1, powerPct: 80, heartRate: null }];
    const snapshot = readSnapshot({ ...emptyRideSnapshot(), trainerData, sparkline });
    expect(snapshot.trainerData).toBe(trainerData);
    expect(snapshot.sparkline).toBe(sparkline);
  });
});

describe("readRideStream and readLanMessage", () => {
  it("check the records of a ride-stream body and leave absent or null lists alone", () => {
    expect(readRideStream("x")).toBeNull();
    expect(
      readRideStream({
        active: true,
        data: { elapsedSeconds: "5", power: 180 },
        events: null,
        ghostIntervals: { ghosts: "none" },
      }),
    ).toEqual({ active: true, data: { power: 180 }, events: null, ghostIntervals: { ghosts: [] } });
  });

  it("drop flags that are not booleans, here and in nested lists", () => {
    expect(
      readRideStream({
        interval: { index: 1, isFree: "no" },
        routePlan: {
          points: [],
          boundingBox: { minLat: 0, maxLat: 1, minLon: 0, maxLon: 1 },
          totalDistanceMeters: 10,
          landmarks: [{ lat: 0, lon: 0, name: "Col", onRoute: 1 }],
        },
      }),
    ).toEqual({
      interval: { index: 1 },
      routePlan: {
        points: [],
        boundingBox: { minLat: 0, maxLat: 1, minLon: 0, maxLon: 1 },
        totalDistanceMeters: 10,
        landmarks: [{ lat: 0, lon: 0, name: "Col" }],
      },
    });
  });

  it.each([
    {
      message: { type: "trainer_data", elapsedSeconds: 3, power: "high" },
      expected: { type: "trainer_data", elapsedSeconds: 3 },
    },
    { message: { type: "interval_change", index: 2, label: 7 }, expected: { type: "interval_change", index: 2 } },
    { message: { type: "interval_change", index: "2" }, expected: null },
    {
      message: { type: "workout_plan", intervals: null, steadyPowerPct: [] },
      expected: { type: "workout_plan", intervals: [] },
    },
    { message: { type: "ride_state", state: 3 }, expected: { type: "ride_state" } },
    { message: { type: "auth_result", success: "false" }, expected: { type: "auth_result" } },
    { message: { type: "auth_result", success: false }, expected: { type: "auth_result", success: false } },
    { message: { type: "trainer_data", heartRateStale: "yes" }, expected: { type: "trainer_data" } },
    { message: { type: "battery", level: "low" }, expected: null },
    { message: { type: "toString" }, expected: null },
    { message: { level: "low" }, expected: null },
    { message: [1, 2], expected: null },
  ])("check a LAN $message.type message by its type; unknown types are none", ({ message, expected }) => {
    expect(readLanMessage(message)).toEqual(expected);
  });
});
