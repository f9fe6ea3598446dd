// Hostile "ride-data" payloads, through the HUD's intake and its views: every region keeps drawing.
import { act, cleanup, render, screen } from "@testing-library/react";
import fc from "fast-check";
import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from "vitest";
import { readSnapshot } from "../core/records";
import { installFakeBridge } from "../test/fakeBridge";
import { HudView } from "./HudView";

/**
 * Anything a broken sender might put where a field belongs. Numbers stay within a million: the
 * intake checks kinds, not plausibility.
 */
const junk = fc.oneof(
  fc.constant(null),
  fc.constant(undefined),
  fc.constantFrom(NaN, Infinity, -Infinity, -1, 0),
  fc.double({ min: -1e6, max: 1e6 }),
  fc.string({ maxLength: 6 }),
  fc.boolean(),
  fc.array(fc.integer(), { maxLength: 2 }),
  fc.dictionary(fc.string({ maxLength: 3 }), fc.integer(), { maxKeys: 2 }),
);
/** A flag or a label: never a number, so that every number left after the intake must be finite. */
const flag = fc.oneof(fc.boolean(), fc.constant(null), fc.string({ maxLength: 3 }));
const num = (min: number, max: number) =>
  fc.oneof({ weight: 3, arbitrary: fc.integer({ min, max }) }, { weight: 1, arbitrary: junk });
const text = fc.oneof({ weight: 3, arbitrary: fc.string({ maxLength: 12 }) }, { weight: 1, arbitrary: junk });
const list = <T,>(item: fc.Arbitrary<T>, maxLength = 4) =>
  fc.oneof(
    {
      weight: 3,
      arbitrary: fc.array(fc.oneof({ weight: 4, arbitrary: item }, { weight: 1, arbitrary: junk }), { maxLength }),
    },
    { weight: 1, arbitrary: junk },
  );
const maybe = <T,>(record: fc.Arbitrary<T>) =>
  fc.oneof({ weight: 3, arbitrary: record }, { weight: 1, arbitrary: junk });
const fields = <T extends Record<string, fc.Arbitrary<unknown>>>(model: T) => fc.record(model, { requiredKeys: [] });

const sample = fields({
  elapsedSeconds: num(-5, 4000),
  intervalElapsedSeconds: num(-5, 900),
  intervalRemainingSeconds: num(-5, 900),
  power: num(0, 1500),
  cadence: num(0, 200),
  heartRate: num(0, 220),
  heartRateStale: flag,
  targetPower: num(-10, 600),
  targetPct: num(-10, 200),
  ftp: num(-10, 400),
  fthr: num(0, 200),
  kilojoules: num(0, 3000),
  intervalKilojoules: num(0, 300),
  countdownSeconds: num(-3, 10),
  countdownNextLabel: text,
  countdownNextPowerPct: num(0, 200),
  routeDistanceMeters: num(-10, 50_000),
  routeTotalDistance: num(-10, 50_000),
  routeGradePct: num(-20, 20),
  routeLat: num(-90, 90),
  routeLon: num(-180, 180),
  segmentName: text,
  segmentState: fc.oneof(fc.constantFrom("approaching", "active"), junk),
  segmentProgress: num(-1, 2),
});
const interval = fields({
  index: num(-1, 6),
  label: text,
  intervalElapsedSeconds: num(0, 900),
  kilojouleTarget: num(0, 100),
  isFree: flag,
  hrTargetLowBpm: num(0, 200),
  hrTargetHighBpm: num(0, 200),
  isVoiceInterval: flag,
});
const planInterval = fields({
  label: text,
  intervalType: fc.oneof(fc.constantFrom("ramp", "steady"), junk),
  durationSeconds: num(-10, 900),
  powerStartPct: num(-10, 200),
  powerEndPct: num(-10, 200),
  isFree: flag,
  isVoice: flag,
  kilojouleTarget: num(0, 100),
  hrTargetLowBpm: num(0, 200),
  hrTargetHighBpm: num(0, 200),
});
const plan = fields({
  intervals: list(planInterval),
  baseIntervals: list(planInterval),
  isBaseRide: flag,
  isSteadyPower: flag,
  steadyPowerPct: num(0, 150),
});
const routePlan = fields({
  points: list(fields({ lat: num(-90, 90), lon: num(-180, 180), ele: num(-100, 3000), dist: num(-10, 50_000) }), 6),
  boundingBox: maybe(
    fields({ minLat: num(-90, 90), maxLat: num(-90, 90), minLon: num(-180, 180), maxLon: num(-180, 180) }),
  ),
  totalDistanceMeters: num(-10, 50_000),
  segments: list(
    fields({
      id: fc.oneof(fc.nat(), text),
      name: text,
      startDistanceMeters: num(0, 50_000),
      endDistanceMeters: num(0, 50_000),
      climbCategory: num(-1, 6),
    }),
  ),
  landmarks: list(fields({ lat: num(-90, 90), lon: num(-180, 180), name: text, onRoute: flag })),
});
const snapshot = fields({
  trainerData: maybe(sample),
  interval: maybe(interval),
  rideState: fc.oneof(fc.constantFrom("started", "resumed", "paused", "stopped"), junk),
  workoutPlan: maybe(plan),
  countdown: junk,
  events: list(fields({ elapsedSeconds: num(0, 4000), message: text })),
  ghostIntervals: list(
    fields({
      startedAt: num(0, 2e12),
      expiresAt: num(0, 2e12),
      durationSeconds: num(0, 900),
      powerStartPct: num(0, 200),
      powerEndPct: num(0, 200),
      intervalType: text,
    }),
  ),
  routePlan: maybe(routePlan),
  sparkline: list(fields({ elapsed: num(-5, 4000), powerPct: num(0, 300), heartRate: num(0, 220) }), 8),
  transport: fc.oneof(fc.constantFrom("lan", "server"), junk),
  feedStale: junk,
});
const payload = fc.oneof({ weight: 9, arbitrary: snapshot }, { weight: 1, arbitrary: fc.anything() });

/** Every list of the value is an array and every number in it is finite, all the way down. */
function isSound(value: unknown): boolean {
  if (typeof value === "number") return Number.isFinite(value);
  if (Array.isArray(value)) return value.every(isSound);
  if (typeof value === "object" && value !== null) return Object.values(value).every(isSound);
  return true;
}

let error: MockInstance<typeof console.error>;
beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, "warn").mockImplementation(() => {});
  error = vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("hostile snapshots", () => {
  it("come out of the intake with arrays for lists and finite numbers in the named fields", () => {
    fc.assert(
      fc.property(payload, (p) => {
        const s = readSnapshot(p);
        expect(Array.isArray(s.events) && Array.isArray(s.sparkline)).toBe(true);
        for (const record of [
          s.trainerData,
          s.interval,
          s.workoutPlan,
          s.routePlan,
          s.events,
          s.sparkline,
          s.ghostIntervals,
        ]) {
          expect(isSound(record)).toBe(true);
        }
      }),
      { numRuns: 300 },
    );
  });

  it("never blank the HUD: every region draws them without a fault", () => {
    fc.assert(
      fc.property(fc.array(payload, { minLength: 1, maxLength: 3 }), (payloads) => {
        const bridge = installFakeBridge("hud");
        error.mockClear();
        try {
          render(<HudView />);
          for (const p of payloads) {
            act(() => bridge.emit("ride-data", p));
            act(() => void vi.advanceTimersByTime(1000));
          }
          expect(screen.getByTestId("hud-overlay")).toBeInTheDocument();
          const regionFaults = error.mock.calls
            .map((args) => args.map(String).join(" "))
            .filter((line) => line.startsWith("[hud]"));
          expect(regionFaults).toEqual([]);
        } finally {
          cleanup();
        }
      }),
      { numRuns: 100 },
    );
  }, 120_000);
});
