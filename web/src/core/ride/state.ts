// The ride session engine's state and the transitions every path shares. Transitions are pure:
// they take a state and give back the next one with the effects the driver must carry out.
import type { QuietCommand } from "../events";
import { emptyRideSnapshot, type RidePublication, type RideSnapshot, type Transport } from "../records";
import { IDLE_POLL_INTERVAL_MS, END_SUPPRESS_MS } from "./constants";
import { emptySparkline, type Sparkline } from "./sparkline";
import { nothingSent, sparklineTail, type SentSparkline } from "./sparklineTail";
import { COMMANDS } from "../contract";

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
  /** What the HUD was last sent of the sparkline. */
  sentSparkline: SentSparkline;
}

export type Effect =
  | { kind: "command"; cmd: QuietCommand }
  | { kind: "pollInterval"; ms: number }
  | { kind: "publish"; publication: RidePublication }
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
    // Ids count on from the page's load time (ms), so that a reloaded page does not reuse those
    // the HUD may hold from the one before it.
    sentSparkline: nothingSent(pageLoadedAt),
  };
}

/**
 * The state of a freshly started engine; the end suppression, the update spacing and the count of
 * sparkline ids carry over.
 */
export function restartedState(previous: EngineState): EngineState {
  return {
    ...initialEngineState(previous.lastUpdateRecheckAt),
    suppressUntil: previous.suppressUntil,
    sentSparkline: nothingSent(previous.sentSparkline.id),
  };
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

/**
 * Sends the snapshot, with the current transport and stale flag, to the HUD; of the sparkline it
 * carries the points added since the last publication, or the whole list when the HUD needs it.
 */
export function publish(step: Step): void {
  const { sparkline, transport, feedStale, sentSparkline } = step.state;
  updateSnapshot(step, { sparkline: sparkline.points, transport, feedStale });
  const { from, sent } = sparklineTail(sparkline.points, sentSparkline);
  update(step, { sentSparkline: sent });
  const publication = {
    ...step.state.snapshot,
    sparkline: sparkline.points.slice(from),
    sparklineId: sent.id,
    sparklineFrom: from,
  };
  step.effects.push({ kind: "publish", publication });
}

/** Makes the next publication carry the whole sparkline, so that the HUD holds nothing else. */
export function resendSparkline(step: Step): void {
  update(step, { sentSparkline: nothingSent(step.state.sentSparkline.id) });
}

/** The HUD asked for the whole sparkline (it missed points, or has just loaded). */
export function handleSparklineAsk(state: EngineState): Step {
  const step = begin(state);
  resendSparkline(step);
  return step;
}

/**
 * Ends the LAN feed: back to the cloud feed, no pending retry, no discovery on its way that could
 * still open a link, the host's link closed.
 */
export function teardownLan(step: Step): void {
  update(step, { wsConnected: false, transport: "server" });
  step.effects.push({ kind: "cancelLanAttempts" }, { kind: "command", cmd: COMMANDS.disconnectWs });
}

/**
 * Ends the ride: a "stopped" snapshot that keeps the sparkline and sends it whole (both sides start
 * the next ride from the same list), HUD hidden, sleep allowed.
 */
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
  resendSparkline(step);
  publish(step);
  step.effects.push(
    { kind: "command", cmd: COMMANDS.hideHud },
    { kind: "command", cmd: COMMANDS.allowSleep },
    { kind: "pollInterval", ms: IDLE_POLL_INTERVAL_MS },
  );
}
