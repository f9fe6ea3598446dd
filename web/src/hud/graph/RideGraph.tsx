import type { CurrentInterval, RideSnapshot } from "../../core/records";

export interface RideGraphProps {
  snapshot: RideSnapshot;
  /** The current interval, or the last one while the ride runs between intervals. */
  interval: CurrentInterval;
  ftp: number | null;
  fthr: number | null;
}

/** Slot of the ride graph in the bottom band. Draws nothing yet: the graph itself comes later. */
export function RideGraph(_props: RideGraphProps) {
  return null;
}
