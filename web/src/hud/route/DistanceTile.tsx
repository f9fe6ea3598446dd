import type { RoutePlan, TrainerSample } from "../../core/records";
import { MetricValue } from "../tiles/MetricValue";
import { Tile } from "../tiles/Tile";
import { TileLabel } from "../tiles/TileLabel";
import { distanceText, routeTotal } from "./routeColumn";

export interface DistanceTileProps {
  routePlan: RoutePlan | null;
  trainerData: TrainerSample | null;
}

/** Kilometres ridden against the route's length; hidden while either is unknown. */
export function DistanceTile({ routePlan, trainerData }: DistanceTileProps) {
  const text = distanceText(trainerData?.routeDistanceMeters, routeTotal(routePlan, trainerData));
  if (text === null) return null;
  return (
    <Tile>
      <TileLabel>Distance</TileLabel>
      <MetricValue value={text} unit="KM" size="regular" />
    </Tile>
  );
}
