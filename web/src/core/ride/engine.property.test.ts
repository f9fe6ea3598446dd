// Invariants of the ride session engine under random sequences of poll answers, LAN messages,
// link states, timer ticks, clock steps and engine starts and stops, on the fake bridge.
import fc from "fast-check";
import { describe, expect, it, vi } from "vitest";
import type { FakeAnswer } from "../../test/fakeBridge";
import { rideHarness, useQuietFakeClock, type RideHarness } from "../../test/rideHarness";
import type { ActiveRideResponse, RidePublication, RideStreamResponse, TrainerSample, WorkoutPlan } from "../records";
import { IDLE_POLL_INTERVAL_MS, RIDE_POLL_INTERVAL_MS } from "./constants";

const T0 = Date.UTC(2026, 2, 1, 8, 0, 0);

const sample = fc
  .record(
    {
      elapsedSeconds: fc.oneof(
        fc.integer({ min: 0, max: 4000 }),
        fc.double({ min: -10, max: 4000, noNaN: true }),
        fc.constant(undefined),
      ),
      power: fc.option(fc.integer({ min: 0, max: 1500 }), { nil: undefined }),
      ftp: fc.option(fc.integer({ min: 0, max: 400 }), { nil: undefined }),
      heartRate: fc.option(fc.integer({ min: 40, max: 200 }), { nil: undefined }),
    },
    { requiredKeys: [] },
  )
  .map((s) => s as TrainerSample); // feeds may leave out what the type promises

const rideState = fc.constantFrom("started", "paused", "stopped", null);

const plan = fc
  .array(
    fc.record({
      durationSeconds: fc.integer({ min: 0, max: 900 }),
      powerStartPct: fc.nat(150),
      powerEndPct: fc.nat(150),
    }),
    { maxLength: 3 },
  )
  .map((intervals): WorkoutPlan => ({ intervals }));

const rideStreamAnswer: fc.Arbitrary<RideStreamResponse | FakeAnswer> = fc.oneof(
  fc.record(
    {
      active: fc.constant(true),
      state: fc.record({ state: rideState }),
      data: fc.option(sample, { nil: null }),
      events: fc.oneof(
        fc.constant(null),
        fc.constant(undefined),
        fc.array(fc.record({ elapsedSeconds: fc.nat(4000), message: fc.string() }), { maxLength: 2 }),
      ),
      workoutPlan: fc.option(plan, { nil: undefined }),
    },
    { requiredKeys: ["active"] },
  ),
  fc.record({ active: fc.constant(false), state: fc.option(fc.record({ state: rideState }), { nil: null }) }),
  fc.record({ status: fc.constantFrom(401, 500, 503) }),
  fc.record({ status: fc.constant(200), body: fc.constantFrom("not an object", null, 7) }),
);

const activeRideAnswer: fc.Arbitrary<ActiveRideResponse | FakeAnswer> = fc.oneof(
  fc.constant({ active: true, wsHost: "192.168.1.40", wsPort: 21000, pairingCode: "482913" }),
  fc.constant({ active: true, wsHost: "", wsPort: 70000, pairingCode: null }),
  fc.constant({ active: false }),
  fc.constant({ status: 500 }),
);

const lanMessage: fc.Arbitrary<unknown> = fc.oneof(
  sample.map((s) => ({ type: "trainer_data", ...s })),
  rideState.map((state) => ({ type: "ride_state", state })),
  fc.record({ type: fc.constant("interval_change"), index: fc.nat(20) }),
  plan.map((p) => ({ type: "workout_plan", ...p })),
  fc.boolean().map((success) => ({ type: "auth_result", success })),
  fc.constantFrom(null, "junk", 42, { type: "unknown" }),
);

type Action =
  | { kind: "poll"; answer: RideStreamResponse | FakeAnswer }
  | { kind: "activeRide"; answer: ActiveRideResponse | FakeAnswer }
  | { kind: "lan"; payload: unknown }
  | { kind: "link"; state: unknown }
  | { kind: "tick"; ms: number }
  | { kind: "clock"; ms: number }
  | { kind: "start" }
  | { kind: "stop" };

const action: fc.Arbitrary<Action> = fc.oneof(
  { weight: 4, arbitrary: rideStreamAnswer.map((answer) => ({ kind: "poll" as const, answer })) },
  { weight: 1, arbitrary: activeRideAnswer.map((answer) => ({ kind: "activeRide" as const, answer })) },
  { weight: 4, arbitrary: lanMessage.map((payload) => ({ kind: "lan" as const, payload })) },
  {
    weight: 2,
    arbitrary: fc
      .constantFrom("connecting", "open", "closed", undefined)
      .map((state) => ({ kind: "link" as const, state })),
  },
  { weight: 3, arbitrary: fc.integer({ min: 0, max: 12_000 }).map((ms) => ({ kind: "tick" as const, ms })) },
  {
    weight: 1,
    arbitrary: fc
      .oneof(fc.integer({ min: -3_600_000, max: 3_600_000 }), fc.constant(700_000))
      .map((ms) => ({ kind: "clock" as const, ms })),
  },
  { weight: 2, arbitrary: fc.constant({ kind: "start" as const }) },
  { weight: 1, arbitrary: fc.constant({ kind: "stop" as const }) },
);

/** What the host would hold after the commands the page invoked. */
interface HostView {
  hudShown: boolean;
  sleepPrevented: boolean;
  pollIntervalMs: number | null;
}

function hostView(h: RideHarness): HostView {
  const view: HostView = { hudShown: false, sleepPrevented: false, pollIntervalMs: null };
  for (const { cmd, args } of h.host.invocations) {
    if (cmd === "show_hud" || cmd === "hide_hud") view.hudShown = cmd === "show_hud";
    if (cmd === "prevent_sleep" || cmd === "allow_sleep") view.sleepPrevented = cmd === "prevent_sleep";
    if (cmd === "start_poll_timer") view.pollIntervalMs = Number(args.intervalMs);
    if (cmd === "stop_poll_timer") view.pollIntervalMs = null;
  }
  return view;
}

function published(h: RideHarness): RidePublication[] {
  return h.host.emitted.filter((e) => e.event === "ride-data").map((e) => e.payload as RidePublication);
}

function strictlyIncreasing(values: number[]): boolean {
  return values.every((v, i) => i === 0 || v > values[i - 1]);
}

async function perform(h: RideHarness, a: Action): Promise<void> {
  switch (a.kind) {
    case "poll":
      h.rideStream(a.answer);
      h.host.emit("poll-tick", null);
      break;
    case "activeRide":
      h.activeRide(a.answer);
      break;
    case "lan":
      h.host.emit("ws-message", a.payload);
      break;
    case "link":
      h.host.emit("ws-state", { state: a.state });
      break;
    case "tick":
      await vi.advanceTimersByTimeAsync(a.ms);
      break;
    case "clock":
      vi.setSystemTime(Date.now() + a.ms);
      break;
    case "start":
      h.engine.startEngine();
      break;
    case "stop":
      h.engine.stopEngine();
      break;
  }
  await h.flush();
}

useQuietFakeClock(T0);

describe("ride engine invariants", () => {
  it("hold after every step of any sequence", async () => {
    await fc.assert(
      fc.asyncProperty(fc.array(action, { minLength: 1, maxLength: 40 }), async (actions) => {
        vi.clearAllTimers();
        vi.setSystemTime(T0);
        const h = rideHarness();
        h.activeRide({ active: true, wsHost: "192.168.1.40", wsPort: 21000, pairingCode: "482913" });
        h.rideStream({ active: false });
        let running = false;

        for (const a of actions) {
          await perform(h, a);
          if (a.kind === "start" || a.kind === "stop") running = a.kind === "start";

          const state = h.engine.state();
          const view = hostView(h);

          expect(h.host.listenerCount("poll-tick")).toBeLessThanOrEqual(1);
          // The reconnect timer is the only timer the engine leaves pending between steps.
          expect(vi.getTimerCount()).toBeLessThanOrEqual(1);

          if (running) {
            expect(h.host.listenerCount("poll-tick")).toBe(1);
            expect(view.sleepPrevented).toBe(state.rideActive);
            expect(view.pollIntervalMs).toBe(state.rideActive ? RIDE_POLL_INTERVAL_MS : IDLE_POLL_INTERVAL_MS);
            expect(view.hudShown).toBe(state.rideActive);
          } else {
            expect(h.host.listenerCount("poll-tick")).toBe(0);
          }

          expect(Array.isArray(state.snapshot.events)).toBe(true);
          expect(strictlyIncreasing(state.sparkline.points.map((p) => p.elapsed))).toBe(true);
          if (state.transport === "lan") expect(state.wsConnected).toBe(true);
        }

        for (const snapshot of published(h)) {
          expect(Array.isArray(snapshot.events)).toBe(true);
          expect(strictlyIncreasing(snapshot.sparkline.map((p) => p.elapsed))).toBe(true);
        }
      }),
      { numRuns: 150 },
    );
  });
});
