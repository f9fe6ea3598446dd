// What one answered poll of the ride stream does to the engine's state.
import type { RideStreamResponse, TrainerSample } from "../records";
import {
  FRESH_SAMPLE_WINDOW_MS,
  RIDE_POLL_INTERVAL_MS,
  STALE_HOLD_MAX_MS,
  UPDATE_RECHECK_SPACING_MS,
} from "./constants";
import { addSparklineSample } from "./sparkline";
import {
  begin,
  clearStaleHold,
  endRide,
  publish,
  resendSparkline,
  update,
  updateSnapshot,
  type EngineState,
  type Step,
} from "./state";
import { COMMANDS } from "../contract";

/** Whether a reported ride may be taken up: never before `suppressUntil`, and only with data. */
export function shouldActivate({
  now,
  suppressUntil,
  hasTrainerData,
}: {
  now: number;
  suppressUntil: number;
  hasTrainerData: boolean;
}): boolean {
  return now < suppressUntil ? false : hasTrainerData;
}

/** Asks the settings page for an update check when six hours have passed since the last ask. */
export function recheckUpdateIfDue(state: EngineState, now: number): Step {
  const step = begin(state);
  if (now - state.lastUpdateRecheckAt >= UPDATE_RECHECK_SPACING_MS) {
    update(step, { lastUpdateRecheckAt: now });
    step.effects.push({ kind: "recheckUpdate" });
  }
  return step;
}

export function takeTrainerSample(step: Step, sample: TrainerSample, now: number): void {
  update(step, { sparkline: addSparklineSample(step.state.sparkline, sample), lastTrainerSampleAt: now });
  updateSnapshot(step, { trainerData: sample });
}

/**
 * Whether the cloud's ride state may replace the one shown. While the LAN feed is live, the
 * service relays what the trainer application said a while ago: its state counts only when it
 * comes with a sample newer than the LAN's latest, so a lagging answer cannot undo a pause or a
 * resume the LAN feed has already reported.
 */
function cloudStateIsCurrent(state: EngineState, cloudSample: TrainerSample | null | undefined): boolean {
  if (!state.wsConnected) return true;
  const cloudAt = cloudSample?.elapsedSeconds ?? NaN;
  const lanAt = state.snapshot.trainerData?.elapsedSeconds ?? NaN;
  if (!Number.isFinite(cloudAt)) return false;
  return !Number.isFinite(lanAt) || cloudAt > lanAt;
}

/** Applies one answered poll. */
export function applyRideStream(state: EngineState, body: RideStreamResponse, now: number): Step {
  return body.active === true ? applyReportedRide(state, body, now) : applyNoReportedRide(state, body, now);
}

function applyReportedRide(state: EngineState, body: RideStreamResponse, now: number): Step {
  const step = begin(state);
  clearStaleHold(step);
  if (!state.rideActive) {
    if (!shouldActivate({ now, suppressUntil: state.suppressUntil, hasTrainerData: body.data != null })) return step;
    // A new ride starts on the cloud feed; its own LAN link makes the feed live again. Its first
    // publication sends the sparkline whole, so that the HUD starts it from the engine's list.
    update(step, { rideActive: true, lastUpdateRecheckAt: now, wsConnected: false, transport: "server" });
    resendSparkline(step);
    step.effects.push(
      { kind: "command", cmd: COMMANDS.showHud },
      { kind: "command", cmd: COMMANDS.preventSleep },
      { kind: "pollInterval", ms: RIDE_POLL_INTERVAL_MS },
      { kind: "recheckUpdate" },
      { kind: "discoverLan" },
    );
  }
  // While the LAN feed is live it alone supplies samples and intervals.
  if (!step.state.wsConnected) {
    if (body.data != null) takeTrainerSample(step, body.data, now);
    if (body.interval != null) updateSnapshot(step, { interval: body.interval });
  }
  if (body.state != null && cloudStateIsCurrent(step.state, body.data)) {
    updateSnapshot(step, { rideState: body.state.state ?? null });
  }
  if (body.workoutPlan != null) updateSnapshot(step, { workoutPlan: body.workoutPlan });
  if (Array.isArray(body.events)) updateSnapshot(step, { events: body.events });
  updateSnapshot(step, { countdown: body.countdown ?? null });
  const ghosts = body.ghostIntervals?.ghosts;
  if (ghosts != null) updateSnapshot(step, { ghostIntervals: ghosts });
  if (body.routePlan != null) updateSnapshot(step, { routePlan: body.routePlan });
  publish(step);
  return step;
}

/** Whether the planned workout has run out, counting the time since the last sample. */
function workoutIsOver(state: EngineState, now: number): boolean {
  const intervals = state.snapshot.workoutPlan?.intervals;
  const elapsed = state.snapshot.trainerData?.elapsedSeconds;
  if (!Array.isArray(intervals) || intervals.length === 0 || typeof elapsed !== "number") return false;
  const planned = intervals.reduce(
    (sum, i) => sum + (typeof i.durationSeconds === "number" ? i.durationSeconds : 0),
    0,
  );
  return elapsed + (now - state.lastTrainerSampleAt) / 1000 >= planned;
}

function applyNoReportedRide(state: EngineState, body: RideStreamResponse, now: number): Step {
  const step = begin(state);
  const stopped = body.state?.state === "stopped";
  if (state.wsConnected && !stopped) {
    clearStaleHold(step);
    return step;
  }
  if (state.rideActive && !stopped && now - state.lastTrainerSampleAt < FRESH_SAMPLE_WINDOW_MS) {
    clearStaleHold(step);
    return step;
  }
  if (state.rideActive && !stopped) {
    if (workoutIsOver(state, now)) {
      endRide(step, now);
      return step;
    }
    const holdSince = state.staleHoldSince ?? now;
    update(step, { staleHoldSince: holdSince });
    if (now - holdSince < STALE_HOLD_MAX_MS) {
      update(step, { feedStale: true });
      const sinceSample = state.lastTrainerSampleAt === 0 ? -1 : now - state.lastTrainerSampleAt;
      step.effects.push({
        kind: "warn",
        line:
          `[ride] stale-hold → optimistic clock-run (feedStale); rideState=${state.snapshot.rideState} ` +
          `wsConnected=${state.wsConnected} msSinceTrainerSample=${sinceSample} msHeld=${now - holdSince}`,
      });
      publish(step);
      return step;
    }
  }
  if (state.rideActive) {
    endRide(step, now);
  } else {
    updateSnapshot(step, {
      rideState: body.state?.state ?? null,
      trainerData: null,
      interval: null,
      workoutPlan: null,
      countdown: null,
      events: [],
      ghostIntervals: null,
      routePlan: null,
    });
    publish(step);
  }
  return step;
}
