import type { RoutePlan, TrainerSample } from "../../core/records";

export interface DistanceTileProps {
  routePlan: RoutePlan | null;
  trainerData: TrainerSample | null;
}

/** Slot of the "Distance" tile of a route ride. Draws nothing yet: the route views come later. */
export function DistanceTile(_props: DistanceTileProps) {
  return null;
}
