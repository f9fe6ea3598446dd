// Values derived from the HUD state on every render: whether the ride runs, the remembered
// interval, the route-ride test, and what the tiles get.
import type {
  CurrentInterval,
  RideEvent,
  RideSnapshot,
  RideState,
  RoutePlan,
  TrainerSample,
  Transport,
  WorkoutPlan,
} from "../../core/records";
import type { HudState } from "../state/hudState";

export function isRunning(rideState: RideState | null): boolean {
  return rideState === "started" || rideState === "resumed";
}

/** A route plan, or a gradient in the sample, makes the ride a route ride. */
export function isRouteRide(snapshot: RideSnapshot): boolean {
  return snapshot.routePlan != null || snapshot.trainerData?.routeGradePct != null;
}

/** The snapshot's interval; while running without one, the last interval seen. */
export function rememberedInterval(state: HudState): CurrentInterval | null {
  const { snapshot } = state;
  if (snapshot.interval) return snapshot.interval;
  return isRunning(snapshot.rideState) ? state.lastInterval : null;
}

/** What the tiles draw from. In a route ride the workout parts are withheld; otherwise the route. */
export interface TileLayer {
  trainerData: TrainerSample | null;
  targetPower: number | null;
  interval: CurrentInterval | null;
  events: RideEvent[];
  workoutPlan: WorkoutPlan | null;
  routePlan: RoutePlan | null;
  routeRide: boolean;
  running: boolean;
  transport: Transport;
  feedStale: boolean;
  ftp: number | null;
  fthr: number | null;
}

const NO_EVENTS: RideEvent[] = [];

export function tileLayer(state: HudState): TileLayer {
  const { snapshot } = state;
  const routeRide = isRouteRide(snapshot);
  return {
    trainerData: snapshot.trainerData,
    targetPower: routeRide ? null : (snapshot.trainerData?.targetPower ?? null),
    interval: routeRide ? null : snapshot.interval,
    events: routeRide ? NO_EVENTS : snapshot.events,
    workoutPlan: routeRide ? null : snapshot.workoutPlan,
    routePlan: routeRide ? snapshot.routePlan : null,
    routeRide,
    running: isRunning(snapshot.rideState),
    transport: snapshot.transport,
    feedStale: snapshot.feedStale,
    ftp: state.ftp,
    fthr: state.fthr,
  };
}
