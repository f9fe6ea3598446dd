// The sparkline as the HUD puts it together from the engine's publications, under random rides:
// samples, lists started over, ride ends and take-ups, engine restarts, and a HUD that reloads or
// is busy for a while (the host then hands it only the newest publication).
import fc from "fast-check";
import { describe, expect, it, vi } from "vitest";
import { hudReducer, initialHudState, type HudState } from "../../hud/state/hudState";
import type { SparklinePoint } from "../records";
import { rideHarness, useQuietFakeClock, type RideHarness } from "../../test/rideHarness";
import { END_SUPPRESS_MS } from "./constants";

const T0 = Date.UTC(2026, 2, 1, 8, 0, 0);

type Action =
  | { kind: "sample"; step: number }
  | { kind: "startOver"; at: number }
  | { kind: "end" }
  | { kind: "takeUp" }
  | { kind: "restart" }
  | { kind: "hudBusy"; steps: number }
  | { kind: "hudReloads" };

const action: fc.Arbitrary<Action> = fc.oneof(
  { weight: 8, arbitrary: fc.integer({ min: 0, max: 3 }).map((step) => ({ kind: "sample" as const, step })) },
  { weight: 1, arbitrary: fc.integer({ min: 0, max: 5 }).map((at) => ({ kind: "startOver" as const, at })) },
  { weight: 1, arbitrary: fc.constant({ kind: "end" as const }) },
  { weight: 2, arbitrary: fc.constant({ kind: "takeUp" as const }) },
  { weight: 1, arbitrary: fc.constant({ kind: "restart" as const }) },
  { weight: 3, arbitrary: fc.integer({ min: 1, max: 4 }).map((steps) => ({ kind: "hudBusy" as const, steps })) },
  { weight: 2, arbitrary: fc.constant({ kind: "hudReloads" as const }) },
);

const publicationCount = (h: RideHarness) => h.host.emitted.filter((e) => e.event === "ride-data").length;

/**
 * The HUD's intake fed with the engine's publications as the host hands them over; its asks for
 * the whole list reach the engine as the HUD's hook sends them.
 */
function hudModel(h: RideHarness) {
  let state: HudState = initialHudState();
  let seen = h.host.emitted.length;
  /** The engine's whole list when it made its newest publication. */
  let newestWhole: SparklinePoint[] = h.engine.state().snapshot.sparkline;
  let noted = publicationCount(h);
  /** Where in the emitted events the answer to an ask the engine heard begins. */
  let answerFrom: number | null = null;

  const ask = () => {
    if (h.host.listenerCount("resend-sparkline") > 0) answerFrom ??= h.host.emitted.length;
    h.host.emit("resend-sparkline", {});
  };
  ask(); // as it loads

  return {
    state: () => state,
    /** Called after each step of the engine, which makes at most one publication. */
    noteEngineStep() {
      if (publicationCount(h) === noted) return;
      noted = publicationCount(h);
      newestWhole = h.engine.state().snapshot.sparkline;
    },
    /**
     * Takes in what was published since the last call (only the newest when `newestOnly`): the
     * first publication made after a heard ask brings the HUD in step, and a list held in step is
     * the engine's.
     */
    deliver(newestOnly: boolean) {
      const fresh = h.host.emitted
        .map((e, i) => ({ ...e, i }))
        .slice(seen)
        .filter((e) => e.event === "ride-data");
      seen = h.host.emitted.length;
      if (fresh.length === 0) return;
      const answer = answerFrom === null ? undefined : fresh.find((e) => e.i >= answerFrom!);
      if (answer) answerFrom = null;
      for (const e of newestOnly ? fresh.slice(-1) : fresh) {
        const asks = state.sparklineAsks;
        state = hudReducer(state, { type: "ride-data", payload: e.payload });
        if (e === answer) expect(state.sparklineEnd).not.toBeNull();
        if (state.sparklineAsks !== asks) ask();
      }
      if (state.sparklineEnd !== null) expect(state.snapshot.sparkline).toEqual(newestWhole);
    },
    reload() {
      state = initialHudState();
      seen = h.host.emitted.length;
      answerFrom = null;
      ask();
    },
  };
}

useQuietFakeClock(T0);

describe("the HUD's sparkline", () => {
  it("is the engine's whenever it is in step, and comes back in step after a gap, a reload or a new ride", async () => {
    await fc.assert(
      fc.asyncProperty(fc.array(action, { minLength: 1, maxLength: 60 }), async (actions) => {
        vi.setSystemTime(T0);
        const h = rideHarness();
        h.activeRide({ active: false });
        let elapsed = 60;
        const sample = (elapsedSeconds: number) =>
          h.host.emit("ws-message", { type: "trainer_data", elapsedSeconds, power: 200, ftp: 250 });
        const takeUp = async () => {
          vi.setSystemTime(Date.now() + END_SUPPRESS_MS + 1000);
          h.rideStream({
            active: true,
            state: { state: "started" },
            data: { elapsedSeconds: ++elapsed, power: 200, ftp: 250 },
          });
          await h.poll();
        };
        await h.startRide({ elapsedSeconds: elapsed, power: 200, ftp: 250 });
        const hud = hudModel(h);
        let busySteps = 0;

        const perform = async (a: Action) => {
          switch (a.kind) {
            case "sample":
              return sample((elapsed += a.step));
            case "startOver":
              return sample((elapsed = a.at));
            case "end":
              return h.host.emit("ws-message", { type: "ride_state", state: "stopped" });
            case "takeUp":
              return takeUp();
            case "restart":
              h.engine.stopEngine();
              h.engine.startEngine();
              return h.flush();
            case "hudBusy":
              busySteps = a.steps;
              return;
            case "hudReloads":
              return hud.reload();
          }
        };

        for (const a of actions) {
          await perform(a);
          hud.noteEngineStep();
          if (a.kind === "hudBusy") continue;
          if (busySteps > 0) {
            // Publications pile up in the host while the HUD is busy; then it gets only the newest.
            if (--busySteps === 0) hud.deliver(true);
          } else hud.deliver(false);
        }

        // Two more publications taken in whole leave the HUD in step with the engine.
        hud.deliver(true);
        await takeUp();
        hud.noteEngineStep();
        hud.deliver(false);
        sample(++elapsed);
        hud.noteEngineStep();
        hud.deliver(false);
        expect(hud.state().sparklineEnd).not.toBeNull();
        expect(hud.state().snapshot.sparkline).toEqual(h.engine.state().snapshot.sparkline);
      }),
      { numRuns: 200 },
    );
  });
});
