import type { RoutePlan, TrainerSample } from "../../core/records";
import { currentSegment } from "./routeColumn";
import { SegmentPanel } from "./SegmentPanel";

export interface CurrentSegmentPanelProps {
  routePlan: RoutePlan | null;
  trainerData: TrainerSample | null;
  /** The HUD clock's latest tick, which the scrolling name steps with. */
  tick?: number;
}

/** The segment panel while the rider approaches or rides one of the plan's segments. */
export function CurrentSegmentPanel({ routePlan, trainerData, tick }: CurrentSegmentPanelProps) {
  const segment = currentSegment(routePlan, trainerData);
  return segment && <SegmentPanel {...segment} tick={tick} />;
}
