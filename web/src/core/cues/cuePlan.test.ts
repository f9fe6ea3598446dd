import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { emptyRideSnapshot, type RideSnapshot, type TrainerSample } from "../records";
import { changeCues, cuePlan, samePlan } from "./cuePlan";
import { noPreStart, type PreStartState } from "../ride/preStartRun";
import { createCueFollower } from "./cueFollower";
import { rideHarness, type RideHarness } from "../../test/rideHarness";

const T = 1_000_000;

function riding(data: TrainerSample, extra: Partial<RideSnapshot> = {}): RideSnapshot {
  return { ...emptyRideSnapshot(), rideState: "started", trainerData: data, interval: { index: 2 }, ...extra };
}

const at = (cues: { atMs: number; tone: string }[]) => cues.map((c) => `${c.atMs - T}:${c.tone}`);

describe("changeCues: at the ticks where a whole-second count-down shows 3, 2, 1 and the change", () => {
  it.each([
    { remaining: 10, cues: ["7000:count", "8000:count", "9000:count", "10000:change"] },
    { remaining: 3, cues: ["0:count", "1000:count", "2000:count", "3000:change"] },
    { remaining: 2, cues: ["0:count", "1000:count", "2000:change"] },
    { remaining: 0, cues: ["0:change"] },
    // 3.4 s left shows 4 now, 3 at the next tick (2.4 s left rounds up to 3): the tones follow the ticks.
    { remaining: 3.4, cues: ["1000:count", "2000:count", "3000:count", "4000:change"] },
    { remaining: 3.0000001, cues: ["0:count", "1000:count", "2000:count", "3000:change"] },
    { remaining: -1, cues: [] },
    { remaining: Number.NaN, cues: [] },
  ])("$remaining s left", ({ remaining, cues }) => {
    expect(at(changeCues(remaining, T))).toEqual(cues);
  });
});

describe("cuePlan", () => {
  const interval = riding({ intervalRemainingSeconds: 5 });
  it.each([
    {
      what: "an interval ending in 5 s",
      snapshot: interval,
      now: T,
      cues: ["2000:count", "3000:count", "4000:count", "5000:change"],
    },
    { what: "what is over is left out", snapshot: interval, now: T + 3500, cues: ["4000:count", "5000:change"] },
    { what: "a paused ride", snapshot: { ...interval, rideState: "paused" }, now: T, cues: [] },
    { what: "no remaining time", snapshot: riding({ elapsedSeconds: 3 }), now: T, cues: [] },
    {
      what: "an energy-target interval ends with its energy, not its time",
      snapshot: { ...interval, interval: { index: 1, kilojouleTarget: 30 } },
      now: T,
      cues: [],
    },
    {
      what: "a route ride has no intervals",
      snapshot: riding({ intervalRemainingSeconds: 5, routeGradePct: 2 }),
      now: T,
      cues: [],
    },
  ])("$what", ({ snapshot, now, cues }) => {
    expect(at(cuePlan(snapshot, T, noPreStart, now))).toEqual(cues);
  });

  it("no sample taken: nothing", () => {
    expect(cuePlan(interval, 0, noPreStart, T)).toEqual([]);
  });

  it("the start count-down's end, with the interval's in one plan", () => {
    const preStart: PreStartState = { run: { startedAt: T - 2000, seconds: 5, nextLabel: null }, lastInput: "3:" };
    expect(at(cuePlan(riding({ intervalRemainingSeconds: 10 }), T, preStart, T))).toEqual([
      "0:count",
      "1000:count",
      "2000:count",
      "3000:change",
      "7000:count",
      "8000:count",
      "9000:count",
      "10000:change",
    ]);
  });
});

describe("createCueFollower", () => {
  it("hands the host a plan only when it changes, and an empty one when the ride is over", () => {
    const sent: string[][] = [];
    const follower = createCueFollower((cues) => sent.push(at(cues)));
    follower.follow(riding({ intervalRemainingSeconds: 5 }), T, true, T);
    // The next sample, 1 s and a few ms later, plans the same moments.
    follower.follow(riding({ intervalRemainingSeconds: 4 }), T + 1012, true, T + 1012);
    follower.follow(riding({ intervalRemainingSeconds: 4 }), T + 1012, true, T + 1500); // a poll repeating the sample
    follower.follow(riding({ intervalRemainingSeconds: 60 }), T + 5000, true, T + 5000);
    follower.follow(riding({ intervalRemainingSeconds: 60 }), T + 5000, false, T + 5200);
    follower.stop();
    expect(sent).toEqual([
      ["2000:count", "3000:count", "4000:count", "5000:change"],
      ["62000:count", "63000:count", "64000:count", "65000:change"],
      [],
    ]);
  });
  it("samePlan allows the jitter of a sample's arrival", () => {
    const a = [{ atMs: 10, tone: "count" as const }];
    expect(samePlan(a, [{ atMs: 40, tone: "count" }])).toBe(true);
    expect(samePlan(a, [{ atMs: 41, tone: "count" }])).toBe(false);
    expect(samePlan(a, [{ atMs: 10, tone: "change" }])).toBe(false);
  });
});

describe("the engine hands its plan to the host", () => {
  let h: RideHarness;
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(T);
    vi.spyOn(console, "warn").mockImplementation(() => {});
    h = rideHarness();
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it("from the LAN sample's arrival, and silences it when the ride ends", async () => {
    await h.startRide({ elapsedSeconds: 60, intervalRemainingSeconds: 30, power: 200 });
    h.host.emit("ws-message", { type: "trainer_data", elapsedSeconds: 85, intervalRemainingSeconds: 5, power: 210 });
    h.host.emit("ws-message", { type: "ride_state", state: "stopped" });
    await h.flush();
    const plans = h.host.calls("schedule_cues").map((args) => at(args.cues as { atMs: number; tone: string }[]));
    expect(plans).toEqual([
      ["27000:count", "28000:count", "29000:count", "30000:change"],
      ["2000:count", "3000:count", "4000:count", "5000:change"],
      [],
    ]);
  });
});
