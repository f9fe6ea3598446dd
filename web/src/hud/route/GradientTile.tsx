import type { RoutePlan, TrainerSample } from "../../core/records";

export interface GradientTileProps {
  routePlan: RoutePlan | null;
  trainerData: TrainerSample | null;
}

/** Slot of the "Gradient" tile of a route ride. Draws nothing yet: the route views come later. */
export function GradientTile(_props: GradientTileProps) {
  return null;
}
