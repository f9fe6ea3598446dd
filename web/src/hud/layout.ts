// Where each group of the HUD sits (32 px from the window's edges, 160 px above the bottom for
// the lower groups, clear of the 200 px graph band) and when the bottom views are drawn. Each
// group is a layer of its own, so a frame composites the groups rather than a whole screen of
// mostly clear page, and a change in one group draws that group alone.
import type { TileLayer } from "./tileLayer";
import type { Visibility } from "./visibility";
import type { CurrentInterval } from "../core/records";

const column = "flex flex-col items-start gap-0.5";

export const hudRegion = {
  topLeft: `own-layer absolute left-8 top-8 ${column}`,
  topRight: "own-layer absolute right-8 top-8 flex flex-row items-stretch gap-0.5",
  bottomLeft: `own-layer absolute left-8 bottom-40 ${column}`,
  bottomRight: "own-layer absolute right-8 bottom-40",
  bottomCentre: "own-layer absolute bottom-40 left-1/2 -translate-x-1/2",
  bottomBand: "own-layer fixed bottom-0 inset-x-0 h-50 z-40",
  routeMap: "own-layer absolute right-8 bottom-60 route-map-size",
} as const;

/** The ride graph needs a workout ride with a plan and an interval to place. */
export function showsRideGraph(v: Visibility, layer: TileLayer, remembered: CurrentInterval | null): boolean {
  return v.rideGraph && !layer.routeRide && layer.workoutPlan !== null && remembered !== null;
}

export function showsElevationProfile(v: Visibility, layer: TileLayer): boolean {
  return v.elevationProfile && layer.routeRide && layer.routePlan !== null;
}

/** The map also needs the rider's position. */
export function showsRouteMap(v: Visibility, layer: TileLayer): boolean {
  const td = layer.trainerData;
  return v.routeMap && layer.routeRide && layer.routePlan !== null && td?.routeLat != null && td.routeLon != null;
}
