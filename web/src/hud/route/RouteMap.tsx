import type { RoutePlan, TrainerSample } from "../../core/records";

export interface RouteMapProps {
  routePlan: RoutePlan | null;
  trainerData: TrainerSample | null;
}

/** Slot of the route map above the bottom band. Draws nothing yet: the route views come later. */
export function RouteMap(_props: RouteMapProps) {
  return null;
}
