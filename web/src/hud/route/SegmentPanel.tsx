import type { RoutePlan, TrainerSample } from "../../core/records";

export interface SegmentPanelProps {
  routePlan: RoutePlan | null;
  trainerData: TrainerSample | null;
}

/** Slot of the segment panel under the route tiles. Draws nothing yet: the route views come later. */
export function SegmentPanel(_props: SegmentPanelProps) {
  return null;
}
