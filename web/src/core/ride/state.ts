// The ride session engine's state and the transitions every path shares. Transitions are pure:
// they take a state and give back the next one with the effects the driver must carry out.
import type { QuietCommand } from "../events";
import { emptyRideSnapshot, type RideSnapshot, type Transport } from "../records";
import { IDLE_POLL_INTERVAL_MS, END_SUPPRESS_MS } from "./constants";
import { emptySparkline, type Sparkline } from "./sparkline";

export interface EngineState {
  /** HUD shown, sleep prevented, fast polling. */
  rideActive: boolean;
  /** Start of the current stale hold, wall-clock ms. */
  staleHoldSince: number | null;
  feedStale: boolean;
  /** When a trainer sample was last taken from either feed; 0 when none since the last ride. */
  lastTrainerSampleAt: number;
  transport: Transport;
  /** The LAN feed is live: it has delivered a trainer sample since the link came up. */
  wsConnected: boolean;
  /** No ride is taken up before this instant. */
  suppressUntil: number;
  lastUpdateRecheckAt: number;
  snapshot: RideSnapshot;
  sparkline: Sparkline;
}

export type Effect =
  | { kind: "command"; cmd: QuietCommand }
  | { kind: "pollInterval"; ms: number }
  | { kind: "publish"; snapshot: RideSnapshot }
  | { kind: "recheckUpdate" }
  | { kind: "discoverLan" }
  | { kind: "scheduleReconnect" }
  | { kind: "cancelLanAttempts" }
  | { kind: "warn"; line: string };

export interface Step {
  state: EngineState;
  effects: Effect[];
}

export function initialEngineState(pageLoadedAt: number): EngineState {
  return {
    rideActive: false,
    staleHoldSince: null,
    feedStale: false,
    lastTrainerSampleAt: 0,
    transport: "server",
    wsConnected: false,
    suppressUntil: 0,
    lastUpdateRecheckAt: pageLoadedAt,
    snapshot: emptyRideSnapshot(),
    sparkline: emptySparkline(),
  };
}

/** The state of a freshly started engine; the end suppression and the update spacing carry over. */
export function restartedState(previous: EngineState): EngineState {
  return { ...initialEngineState(previous.lastUpdateRecheckAt), suppressUntil: previous.suppressUntil };
}

export function begin(state: EngineState): Step {
  return { state, effects: [] };
}

export function update(step: Step, patch: Partial<EngineState>): void {
  step.state = { ...step.state, ...patch };
}

export function updateSnapshot(step: Step, patch: Partial<RideSnapshot>): void {
  update(step, { snapshot: { ...step.state.snapshot, ...patch } });
}

export function clearStaleHold(step: Step): void {
  update(step, { staleHoldSince: null, feedStale: false });
}

/** Sends the whole snapshot, with the current sparkline, transport and stale flag, to the HUD. */
export function publish(step: Step): void {
  const { sparkline, transport, feedStale } = step.state;
  updateSnapshot(step, { sparkline: sparkline.points, transport, feedStale });
  step.effects.push({ kind: "publish", snapshot: step.state.snapshot });
}

/**
 * Ends the LAN feed: back to the cloud feed, no pending retry, no discovery on its way that could
 * still open a link, the host's link closed.
 */
export function teardownLan(step: Step): void {
  update(step, { wsConnected: false, transport: "server" });
  step.effects.push({ kind: "cancelLanAttempts" }, { kind: "command", cmd: "disconnect_ws" });
}

/** Ends the ride: a "stopped" snapshot that keeps the sparkline, HUD hidden, sleep allowed. */
export function endRide(step: Step, now: number): void {
  update(step, {
    rideActive: false,
    staleHoldSince: null,
    feedStale: false,
    lastTrainerSampleAt: 0,
    suppressUntil: now + END_SUPPRESS_MS,
  });
  teardownLan(step);
  updateSnapshot(step, { ...emptyRideSnapshot(), rideState: "stopped" });
  publish(step);
  step.effects.push(
    { kind: "command", cmd: "hide_hud" },
    { kind: "command", cmd: "allow_sleep" },
    { kind: "pollInterval", ms: IDLE_POLL_INTERVAL_MS },
  );
}
