// Hands the host the cue plan of the ride as it changes; the host plays it on time (and only when
// the rider turned the sounds on).
import { invoke } from "../bridge";
import { COMMANDS, type PlannedCue } from "../contract";
import type { RideSnapshot } from "../records";
import { followPreStart, noPreStart, type PreStartState } from "../ride/preStartRun";
import { cuePlan, samePlan } from "./cuePlan";

export interface CueFollower {
  /** After each publication: the snapshot and when its sample was taken (0: none). */
  follow(snapshot: RideSnapshot, sampleAt: number, rideActive: boolean, now: number): void;
  /** No ride any more: nothing planned sounds. */
  stop(): void;
}

export function createCueFollower(send: (cues: PlannedCue[]) => void = sendPlan): CueFollower {
  let preStart: PreStartState = noPreStart;
  let sent: PlannedCue[] = [];
  const hand = (plan: PlannedCue[]) => {
    if (samePlan(plan, sent)) return;
    sent = plan;
    send(plan);
  };
  return {
    follow(snapshot, sampleAt, rideActive, now) {
      if (!rideActive) return this.stop();
      const td = snapshot.trainerData;
      preStart = followPreStart(preStart, td?.countdownSeconds, td?.countdownNextLabel, sampleAt);
      hand(cuePlan(snapshot, sampleAt, preStart, now));
    },
    stop() {
      preStart = noPreStart;
      hand([]);
    },
  };
}

function sendPlan(cues: PlannedCue[]): void {
  invoke(COMMANDS.scheduleCues, { cues }).catch(() => {});
}
