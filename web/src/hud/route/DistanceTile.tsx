import type { RoutePlan, TrainerSample } from "../../core/records";
import { distanceUnit, type Units } from "../../core/units/units";
import { MetricValue } from "../tiles/MetricValue";
import { Tile } from "../tiles/Tile";
import { TileLabel } from "../tiles/TileLabel";
import { distanceText, routeTotal } from "./routeColumn";

export interface DistanceTileProps {
  routePlan: RoutePlan | null;
  trainerData: TrainerSample | null;
  units: Units;
}

/** Kilometres (or miles) ridden against the route's length; hidden while either is unknown. */
export function DistanceTile({ routePlan, trainerData, units }: DistanceTileProps) {
  const text = distanceText(trainerData?.routeDistanceMeters, routeTotal(routePlan, trainerData), units);
  if (text === null) return null;
  return (
    <Tile>
      <TileLabel>Distance</TileLabel>
      <MetricValue value={text} unit={distanceUnit(units)} size="regular" />
    </Tile>
  );
}
