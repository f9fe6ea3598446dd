// When the interval cues sound: 3, 2 and 1 s before each interval change and before the ride's
// start count-down ends, and at the change itself, at the moments the HUD's count-downs show those
// numbers. Pure: the engine gives the latest sample and when it took it.
import type { CueTone, PlannedCue } from "../contract";
import type { RideSnapshot } from "../records";
import type { PreStartState } from "../ride/preStartRun";

/** The seconds before a change that each get a short tone. */
export const COUNT_SECONDS = [3, 2, 1] as const;
/** A cue the plan would put further back than this is already over. */
const PAST_MS = 50;

/** Whole seconds up, in the way the HUD's remaining clock rounds (to the millisecond first). */
function secondsUp(seconds: number): number {
  return Math.ceil(Math.round(seconds * 1000) / 1000);
}

/**
 * The cues of a change `remaining` seconds after `from`, at the ticks of a count-down that shows
 * whole seconds rounded up and ticks once a second from `from`.
 */
export function changeCues(remaining: number, from: number): PlannedCue[] {
  if (!Number.isFinite(remaining) || remaining < 0) return [];
  const cues: PlannedCue[] = COUNT_SECONDS.filter((n) => remaining >= n).map((n) => ({
    atMs: from + secondsUp(remaining - n) * 1000,
    tone: "count" as CueTone,
  }));
  cues.push({ atMs: from + secondsUp(remaining) * 1000, tone: "change" });
  return cues;
}

function isRunning(snapshot: RideSnapshot): boolean {
  return snapshot.rideState === "started" || snapshot.rideState === "resumed";
}

function isRouteRide(snapshot: RideSnapshot): boolean {
  return snapshot.routePlan != null || snapshot.trainerData?.routeGradePct != null;
}

/**
 * The cues still to come: the interval's end while the ride runs (not in a route ride, which has no
 * intervals, nor in an energy-target interval, which ends when its energy is reached), and the end
 * of a start count-down. `sampleAt` is when the engine took the snapshot's sample (0: none).
 */
export function cuePlan(snapshot: RideSnapshot, sampleAt: number, preStart: PreStartState, now: number): PlannedCue[] {
  if (sampleAt <= 0) return [];
  const cues: PlannedCue[] = [];
  const remaining = snapshot.trainerData?.intervalRemainingSeconds;
  if (remaining != null && isRunning(snapshot) && !isRouteRide(snapshot) && snapshot.interval?.kilojouleTarget == null)
    cues.push(...changeCues(remaining, sampleAt));
  if (preStart.run) cues.push(...changeCues(preStart.run.seconds, preStart.run.startedAt));
  return cues.filter((cue) => cue.atMs >= now - PAST_MS).sort((a, b) => a.atMs - b.atMs);
}

/** Whether two plans are the same to the host: the same tones within `slackMs` of each other. */
export function samePlan(a: readonly PlannedCue[], b: readonly PlannedCue[], slackMs = 30): boolean {
  return (
    a.length === b.length && a.every((cue, i) => cue.tone === b[i].tone && Math.abs(cue.atMs - b[i].atMs) <= slackMs)
  );
}
