import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from "vitest";
import { emptyRideSnapshot, type RideStreamResponse, type WorkoutPlan } from "../records";
import { RIDE_STREAM, rideHarness, type RideHarness } from "../../test/rideHarness";

const T0 = Date.UTC(2026, 2, 1, 8, 0, 0);
const sample = { elapsedSeconds: 60, power: 200, ftp: 250, heartRate: 130 };
const paused: RideStreamResponse = { active: false, state: { state: "paused" } };
const stopped: RideStreamResponse = { active: false, state: { state: "stopped" } };

let h: RideHarness;
let warn: MockInstance<typeof console.warn>;
let error: MockInstance<typeof console.error>;

function at(msAfterStart: number) {
  vi.setSystemTime(T0 + msAfterStart);
}

beforeEach(() => {
  vi.useFakeTimers();
  at(0);
  warn = vi.spyOn(console, "warn").mockImplementation(() => {});
  error = vi.spyOn(console, "error").mockImplementation(() => {});
  h = rideHarness();
  h.activeRide({ active: false });
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("taking a ride up", () => {
  it("needs trainer data", async () => {
    h.rideStream({ active: true, state: { state: "started" } });
    await h.poll();
    expect(h.engine.state().rideActive).toBe(false);
    expect(h.commands()).toEqual([]);
    expect(h.published()).toEqual([]);
  });

  it("shows the HUD, prevents sleep, polls faster, asks for an update check, discovers the LAN feed, publishes", async () => {
    h.rideStream({ active: true, state: { state: "started" }, data: sample, interval: { index: 0, label: "Warmup" } });
    await h.poll();
    await h.flush();
    expect(h.commands()).toEqual(["show_hud", "prevent_sleep", "start_poll_timer 1000"]);
    expect(h.sent()).toEqual(["recheck-update → settings"]);
    expect(h.host.requests("GET /api/v1/active-ride")).toHaveLength(1);
    expect(h.host.requests(RIDE_STREAM)[0].headers).toEqual({ Authorization: "Bearer access-token" });
    expect(h.published()).toEqual([
      {
        ...emptyRideSnapshot(),
        trainerData: sample,
        interval: { index: 0, label: "Warmup" },
        rideState: "started",
        sparkline: [{ elapsed: 60, powerPct: 80, heartRate: 130 }],
        sparklineId: expect.any(Number),
        sparklineFrom: 0,
      },
    ]);
  });

  it("is blocked for 5000 ms after a ride ended", async () => {
    await h.startRide(sample);
    h.rideStream(stopped);
    await h.poll();
    expect(h.commands()).toEqual(["disconnect_ws", "hide_hud", "allow_sleep", "start_poll_timer 3000"]);
    h.rideStream({ active: true, data: sample });
    at(4999);
    await h.poll();
    expect(h.engine.state().rideActive).toBe(false);
    at(5000);
    await h.poll();
    expect(h.engine.state().rideActive).toBe(true);
  });
});

describe("merging the cloud feed", () => {
  it("writes what is present, always writes the countdown, keeps ghosts when the holder has none", async () => {
    const plan: WorkoutPlan = { intervals: [{ durationSeconds: 600, powerStartPct: 50, powerEndPct: 50 }] };
    const ghosts = [{ startedAt: 1, expiresAt: 2, durationSeconds: 30, powerStartPct: 90, powerEndPct: 90 }];
    await h.startRide(sample, {
      workoutPlan: plan,
      events: [{ elapsedSeconds: 5, message: "Go" }],
      countdown: { s: 3 },
      ghostIntervals: { ghosts },
    });
    h.rideStream({
      active: true,
      data: { ...sample, elapsedSeconds: 61 },
      ghostIntervals: {},
      extra: "kept",
    } as RideStreamResponse);
    await h.poll();
    const [snap] = h.published();
    expect(snap.workoutPlan).toEqual(plan);
    expect(snap.events).toEqual([{ elapsedSeconds: 5, message: "Go" }]);
    expect(snap.countdown).toBeNull();
    expect(snap.ghostIntervals).toEqual(ghosts);
    expect(snap.rideState).toBe("started");
    expect(Object.keys(snap)).toEqual([...Object.keys(emptyRideSnapshot()), "sparklineId", "sparklineFrom"]);
  });

  it("leaves samples and intervals to a live LAN feed", async () => {
    await h.startRide(sample);
    const lanSample = { type: "trainer_data", elapsedSeconds: 61, power: 210, extra: 1 };
    h.host.emit("ws-message", lanSample);
    h.rideStream({
      active: true,
      data: { elapsedSeconds: 58 },
      interval: { index: 3 },
      workoutPlan: { intervals: [] },
    });
    await h.poll();
    const last = h.published().at(-1)!;
    expect(last.trainerData).toEqual(lanSample);
    expect(last.interval).toBeNull();
    expect(last.workoutPlan).toEqual({ intervals: [] });
    expect(last.transport).toBe("lan");
  });
});

describe("the hop stamps it is given", () => {
  it("marks a LAN sample as it comes in, and its publication before and after the send", async () => {
    const hops: string[] = [];
    const second = (carrier: unknown) => JSON.stringify(carrier).match(/"elapsedSeconds":(\d+)/)?.[1];
    h = rideHarness({ stamp: (hop, carrier) => hops.push(`${hop} ${second(carrier)} (${h.published().length} sent)`) });
    h.activeRide({ active: false });
    await h.startRide(sample);
    hops.length = 0;
    h.host.emit("ws-message", { type: "trainer_data", elapsedSeconds: 61, power: 210 });
    const before = h.published().length;
    expect(hops).toEqual([
      `lan-received 61 (${before - 1} sent)`,
      `published 61 (${before - 1} sent)`,
      `sent 61 (${before} sent)`,
    ]);
  });
});

describe("the ride state while the LAN feed is live", () => {
  it.each([
    { name: "an older cloud sample", cloud: { elapsedSeconds: 98 }, shown: "paused" },
    { name: "a cloud sample of the same second", cloud: { elapsedSeconds: 100 }, shown: "paused" },
    { name: "no cloud sample", cloud: undefined, shown: "paused" },
    { name: "a newer cloud sample", cloud: { elapsedSeconds: 104 }, shown: "started" },
  ])("the cloud's 'started' with $name shows $shown", async ({ cloud, shown }) => {
    await h.startRide(sample);
    h.host.emit("ws-message", { type: "trainer_data", elapsedSeconds: 100, power: 0 });
    h.host.emit("ws-message", { type: "ride_state", state: "paused" });
    h.rideStream({ active: true, state: { state: "started" }, data: cloud });
    await h.poll();
    expect(h.published().at(-1)?.rideState).toBe(shown);
  });

  it("without a live LAN feed the cloud's state is taken as it comes", async () => {
    await h.startRide(sample);
    h.rideStream({ active: true, state: { state: "paused" }, data: { elapsedSeconds: 50 } });
    await h.poll();
    expect(h.published().at(-1)?.rideState).toBe("paused");
  });
});

describe("a quiet feed while the service reports no ride", () => {
  it.each([
    { quietMs: 3000, holds: false },
    { quietMs: 5000, holds: true },
  ])("after $quietMs ms without a sample: held=$holds", async ({ quietMs, holds }) => {
    await h.startRide(sample);
    at(quietMs);
    h.rideStream(paused);
    await h.poll();
    expect(h.commands()).toEqual([]);
    expect(h.engine.state().feedStale).toBe(holds);
    expect(h.published().map((s) => s.feedStale)).toEqual(holds ? [true] : []);
    if (holds) {
      expect(warn).toHaveBeenCalledWith(
        "[ride] stale-hold → optimistic clock-run (feedStale); rideState=started wsConnected=false msSinceTrainerSample=5000 msHeld=0",
      );
    }
  });

  it("holds for ten minutes from the start of the hold, then ends the ride", async () => {
    await h.startRide(sample);
    h.rideStream(paused);
    at(5000);
    await h.poll();
    at(5000 + 599_999);
    await h.poll();
    expect(h.engine.state().rideActive).toBe(true);
    expect(h.published().map((s) => s.feedStale)).toEqual([true, true]);
    h.clear();
    at(5000 + 600_000);
    await h.poll();
    expect(h.engine.state().rideActive).toBe(false);
    expect(h.commands()).toEqual(["disconnect_ws", "hide_hud", "allow_sleep", "start_poll_timer 3000"]);
    expect(h.published()).toEqual([
      {
        ...emptyRideSnapshot(),
        rideState: "stopped",
        sparkline: [{ elapsed: 60, powerPct: 80, heartRate: 130 }],
        sparklineId: expect.any(Number),
        sparklineFrom: 0,
      },
    ]);
  });

  it("ends the ride at once when the planned workout has run out", async () => {
    const plan: WorkoutPlan = {
      intervals: [
        { durationSeconds: 600, powerStartPct: 50, powerEndPct: 60, intervalType: "ramp" },
        { durationSeconds: 3000, powerStartPct: 80, powerEndPct: 80 },
      ],
    };
    await h.startRide({ elapsedSeconds: 3590, power: 200 }, { workoutPlan: plan });
    h.rideStream(paused);
    at(5000);
    await h.poll();
    expect(h.engine.state().rideActive).toBe(true);
    at(12_000);
    await h.poll();
    expect(h.engine.state().rideActive).toBe(false);
    expect(h.published().at(-1)?.rideState).toBe("stopped");
  });

  it("clears the hold when samples come back", async () => {
    await h.startRide(sample);
    h.rideStream(paused);
    at(5000);
    await h.poll();
    h.rideStream({ active: true, data: { ...sample, elapsedSeconds: 66 } });
    at(6000);
    await h.poll();
    expect(h.published().map((s) => s.feedStale)).toEqual([true, false]);
  });

  it("with a live LAN feed, clears the hold without publishing", async () => {
    await h.startRide(sample);
    h.rideStream(paused);
    at(5000);
    await h.poll();
    h.host.emit("ws-message", { type: "trainer_data", elapsedSeconds: 66 });
    h.clear();
    at(20_000);
    await h.poll();
    expect(h.engine.state().staleHoldSince).toBeNull();
    expect(h.published()).toEqual([]);
  });

  it("'stopped' from the service ends the ride even with a live LAN feed", async () => {
    await h.startRide(sample);
    h.host.emit("ws-message", { type: "trainer_data", elapsedSeconds: 61 });
    h.clear();
    h.rideStream(stopped);
    await h.poll();
    expect(h.commands()).toEqual(["disconnect_ws", "hide_hud", "allow_sleep", "start_poll_timer 3000"]);
    expect(h.published().at(-1)).toMatchObject({ rideState: "stopped", transport: "server", feedStale: false });
  });
});

describe("idle polls", () => {
  it.each([
    { body: paused, rideState: "paused" },
    { body: { active: false }, rideState: null },
  ])("publish an empty snapshot with the service's state ($rideState)", async ({ body, rideState }) => {
    h.rideStream(body);
    await h.poll();
    expect(h.published()).toEqual([
      { ...emptyRideSnapshot(), rideState, sparklineId: expect.any(Number), sparklineFrom: 0 },
    ]);
    expect(h.commands()).toEqual([]);
  });
});

describe("polls that fail", () => {
  it.each([
    { name: "no connection", answer: () => Promise.reject("connection refused"), logged: "connection refused" },
    { name: "error status", answer: async () => ({ status: 502 }), logged: null },
    { name: "401", answer: async () => ({ status: 401 }), logged: null },
    {
      name: "a body that is not an object",
      answer: async () => ({ status: 200, body: null }),
      logged: "ride-stream body is not an object",
    },
    {
      name: "a body that is not JSON",
      answer: async () => ({ status: 200, text: "<html>ok</html>" }),
      logged: "ride-stream answer is not JSON",
    },
    { name: "401 with an HTML page", answer: async () => ({ status: 401, text: "<html>401</html>" }), logged: null },
  ])("$name leaves a ride and the HUD as they were", async ({ answer, logged }) => {
    await h.startRide(sample);
    h.rideStream(answer);
    at(60_000);
    await h.poll();
    expect(h.engine.state().rideActive).toBe(true);
    expect(h.commands()).toEqual([]);
    expect(h.published()).toEqual([]);
    if (logged) expect(error).toHaveBeenCalledWith("[ride] poll error:", logged);
    else expect(error).not.toHaveBeenCalled();
  });

  it("does nothing without a token", async () => {
    h = rideHarness({ token: null });
    await h.poll();
    expect(h.host.requests(RIDE_STREAM)).toEqual([]);
  });

  it("aborts the ride stream after 8000 ms without logging, and the next tick polls again", async () => {
    h.rideStream(() => new Promise(() => {}));
    const poll = h.poll();
    await vi.advanceTimersByTimeAsync(7999);
    expect(h.host.calls("plugin:http|cancel")).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    await poll;
    expect(h.host.calls("plugin:http|cancel")).toHaveLength(1);
    expect(error).not.toHaveBeenCalled();
    h.rideStream(paused);
    await h.poll();
    expect(h.host.requests(RIDE_STREAM)).toHaveLength(2);
  });

  it("gives up a poll whose token never comes after 8000 ms in all, and the next tick polls again", async () => {
    const tokens = [new Promise<string | null>(() => {}), Promise.resolve("access-token")];
    h = rideHarness({ getAccessToken: () => tokens.shift()! });
    h.rideStream(paused);
    let ended = false;
    void h.poll().then(() => (ended = true));
    await vi.advanceTimersByTimeAsync(7999);
    expect(ended).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(ended).toBe(true);
    expect(error).not.toHaveBeenCalled();
    await h.poll();
    expect(h.host.requests(RIDE_STREAM)).toHaveLength(1);
  });

  it("counts the token's time against the ride stream's 8000 ms", async () => {
    h = rideHarness({
      getAccessToken: () => new Promise((resolve) => setTimeout(() => resolve("access-token"), 5000)),
    });
    h.rideStream(() => new Promise(() => {}));
    const poll = h.poll();
    await vi.advanceTimersByTimeAsync(7999);
    expect(h.host.calls("plugin:http|cancel")).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    await poll;
    expect(h.host.calls("plugin:http|cancel")).toHaveLength(1);
  });

  it("drops ticks that arrive while a poll is out", async () => {
    h.engine.startEngine();
    let answer!: (a: { status: number; body: unknown }) => void;
    h.rideStream(() => new Promise((resolve) => (answer = resolve)));
    await h.flush();
    h.host.emit("poll-tick", null);
    h.host.emit("poll-tick", null);
    await h.flush();
    expect(h.host.requests(RIDE_STREAM)).toHaveLength(1);
    answer({ status: 200, body: paused });
    await h.flush();
    h.host.emit("poll-tick", null);
    await h.flush();
    expect(h.host.requests(RIDE_STREAM)).toHaveLength(2);
  });
});

describe("starting and stopping", () => {
  it("starts with one listener per event, polls at once and sets the idle interval", async () => {
    h.rideStream(paused);
    h.engine.startEngine();
    h.engine.startEngine();
    await h.flush();
    for (const event of ["poll-tick", "ws-message", "ws-state", "resend-sparkline"])
      expect(h.host.listenerCount(event)).toBe(1);
    expect(h.commands()).toEqual(["start_poll_timer 3000", "start_poll_timer 3000"]);
    expect(h.host.requests(RIDE_STREAM).length).toBeGreaterThanOrEqual(1);
  });

  it("stops the timer, allows sleep, tears the LAN feed down and removes its listeners without publishing", async () => {
    h.engine.startEngine();
    await h.flush();
    h.clear();
    h.engine.stopEngine();
    await h.flush();
    expect(h.commands()).toEqual(["stop_poll_timer", "allow_sleep", "disconnect_ws"]);
    for (const event of ["poll-tick", "ws-message", "ws-state", "resend-sparkline"])
      expect(h.host.listenerCount(event)).toBe(0);
    expect(h.published()).toEqual([]);
  });

  it.each([
    { name: "a restart during a ride", stopFirst: false },
    { name: "a start after a stop during a ride", stopFirst: true },
  ])("$name hides the HUD, allows sleep and drops the LAN link before polling idle", async ({ stopFirst }) => {
    await h.startRide(sample);
    if (stopFirst) h.engine.stopEngine();
    h.rideStream(paused);
    h.clear();
    h.engine.startEngine();
    await h.flush();
    expect(h.engine.state().rideActive).toBe(false);
    expect(h.commands()).toEqual(["disconnect_ws", "hide_hud", "allow_sleep", "start_poll_timer 3000"]);
  });

  it("ignores the answer of a poll that was out when the engine stopped", async () => {
    let answer!: (a: { status: number; body: unknown }) => void;
    h.rideStream(() => new Promise((resolve) => (answer = resolve)));
    h.engine.startEngine();
    await h.flush();
    h.engine.stopEngine();
    h.clear();
    answer({ status: 200, body: { active: true, data: sample } });
    await h.flush();
    expect(h.commands()).toEqual([]);
    expect(h.published()).toEqual([]);
  });

  it("logs a poll timer that cannot start", async () => {
    h.host.fail("start_poll_timer", "no runtime");
    h.engine.setPollInterval(1000);
    await h.flush();
    expect(error).toHaveBeenCalledWith("[ride] failed to start poll timer:", "no runtime");
  });

  it("asks for an update check when six hours have passed since the last ask", async () => {
    h.rideStream(paused);
    at(21_599_999);
    await h.poll();
    expect(h.sent()).toEqual([]);
    at(21_600_000);
    await h.poll();
    await h.poll();
    expect(h.sent()).toEqual(["recheck-update → settings"]);
  });
});
