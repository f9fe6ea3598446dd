// What a message or a state change of the LAN link does to the engine's state.
import { readLanMessage } from "../records";
import { takeTrainerSample } from "./poll";
import {
  begin,
  clearStaleHold,
  endRide,
  publish,
  teardownLan,
  update,
  updateSnapshot,
  type EngineState,
  type Step,
} from "./state";

/**
 * Applies one "ws-message" payload; anything that is not a known message is ignored, and so is
 * every message while no ride is taken up: it comes from the link of a ride that is over.
 */
export function handleWsMessage(state: EngineState, payload: unknown, now: number): Step {
  const step = begin(state);
  const message = state.rideActive ? readLanMessage(payload) : null;
  if (message === null) return step;
  switch (message.type) {
    case "auth_result":
      if (message.success === false) teardownLan(step);
      break;
    case "trainer_data":
      takeTrainerSample(step, message, now);
      update(step, { wsConnected: true, transport: "lan" });
      clearStaleHold(step);
      publish(step);
      break;
    case "interval_change":
      updateSnapshot(step, { interval: message });
      publish(step);
      break;
    case "workout_plan":
      updateSnapshot(step, { workoutPlan: message });
      publish(step);
      break;
    case "ride_state": {
      const rideState = message.state ?? null;
      if (rideState === "stopped") {
        endRide(step, now);
      } else {
        updateSnapshot(step, { rideState });
        publish(step);
      }
      break;
    }
  }
  return step;
}

/**
 * A closed link during a ride hands the samples back to the cloud feed and retries later. Without
 * a ride the link is already torn down, and what it still reports is ignored.
 */
export function handleWsState(state: EngineState, linkState: unknown): Step {
  const step = begin(state);
  if (linkState !== "closed" || !state.rideActive) return step;
  update(step, { wsConnected: false, transport: "server" });
  step.effects.push({ kind: "scheduleReconnect" });
  return step;
}
