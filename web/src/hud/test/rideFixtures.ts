// Small snapshots for the HUD's tests.
import { emptyRideSnapshot, type RideSnapshot, type TrainerSample } from "../../core/records";

/** A running ride with the given sample fields and snapshot fields. */
export function rideSnapshot(sample: Partial<TrainerSample> = {}, rest: Partial<RideSnapshot> = {}): RideSnapshot {
  return {
    ...emptyRideSnapshot(),
    rideState: "started",
    trainerData: { elapsedSeconds: 0, ...sample },
    ...rest,
  };
}
