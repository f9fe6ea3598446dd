import type { RoutePlan, TrainerSample } from "../../core/records";

export interface ElevationProfileProps {
  routePlan: RoutePlan | null;
  trainerData: TrainerSample | null;
}

/** Slot of the elevation profile in the bottom band of a route ride. Draws nothing yet: the route views come later. */
export function ElevationProfile(_props: ElevationProfileProps) {
  return null;
}
