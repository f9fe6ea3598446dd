// What the HUD view keeps between snapshots: the latest snapshot with the ride's whole sparkline,
// the signed-out flag, the last interval seen and the latched FTP and FTHR.
import { dequal } from "dequal/lite";
import {
  emptyRideSnapshot,
  readSnapshot,
  readSparklinePlace,
  type CurrentInterval,
  type RideSnapshot,
  type SparklinePlace,
  type SparklinePoint,
} from "../../core/records";
import { ftpOf } from "../../core/ride/ftp";

export interface HudState {
  /** The latest snapshot; its `sparkline` is the whole list, put together from the publications. */
  snapshot: RideSnapshot;
  signedOut: boolean;
  /** The most recent non-null interval. */
  lastInterval: CurrentInterval | null;
  /** Set once, by the first snapshot that tells it; kept from ride to ride. */
  ftp: number | null;
  fthr: number | null;
  /**
   * The engine's position just past the last sparkline point taken in; null while only a whole
   * list will do (after a load, a missed publication or a sign-out).
   */
  sparklineEnd: number | null;
  /** The id of the list held. */
  sparklineId: number | null;
  /** How many times the HUD has asked for the whole sparkline; each new count sends one ask. */
  sparklineAsks: number;
}

export type HudAction = { type: "ride-data"; payload: unknown } | { type: "signed-out" } | { type: "restored" };

export function initialHudState(): HudState {
  return {
    snapshot: emptyRideSnapshot(),
    signedOut: false,
    lastInterval: null,
    ftp: null,
    fthr: null,
    sparklineEnd: null,
    sparklineId: null,
    sparklineAsks: 0,
  };
}

function fthrOf(snapshot: RideSnapshot): number | null {
  const fthr = snapshot.trainerData?.fthr;
  return fthr != null && fthr > 0 ? fthr : null;
}

type SparklineIntake = Pick<HudState, "sparklineEnd" | "sparklineId" | "sparklineAsks"> & {
  sparkline: SparklinePoint[];
};

/**
 * The whole sparkline once a publication's points are taken in: a list from position 0 replaces
 * what is held; points of the held list that start where it ends are appended. Any other keeps
 * what is held on screen and asks for the whole list; the HUD asks again at each publication that
 * does not fit until a whole list arrives, as the host may drop a publication that carried it.
 */
function takeInSparkline(state: HudState, place: SparklinePlace | null, points: SparklinePoint[]): SparklineIntake {
  const held = state.snapshot.sparkline;
  const asks = state.sparklineAsks;
  if (place?.from === 0)
    return { sparkline: points, sparklineEnd: place.end, sparklineId: place.id, sparklineAsks: asks };
  if (place !== null && place.from === state.sparklineEnd && place.id === state.sparklineId) {
    // concat copies hours of points as one block, many times faster than a spread.
    const sparkline = points.length > 0 ? held.concat(points) : held;
    return { sparkline, sparklineEnd: place.end, sparklineId: place.id, sparklineAsks: asks };
  }
  return { sparkline: held, sparklineEnd: null, sparklineId: state.sparklineId, sparklineAsks: asks + 1 };
}

function takeInRideData(state: HudState, payload: unknown): HudState {
  const received = readSnapshot(payload);
  const { sparkline, ...intake } = takeInSparkline(state, readSparklinePlace(payload), received.sparkline);
  const snapshot = { ...received, sparkline };
  return {
    snapshot,
    signedOut: snapshot.trainerData ? false : state.signedOut,
    lastInterval: snapshot.interval ?? state.lastInterval,
    ftp: state.ftp ?? ftpOf(snapshot.trainerData),
    fthr: state.fthr ?? fthrOf(snapshot),
    ...intake,
  };
}

export function hudReducer(state: HudState, action: HudAction): HudState {
  switch (action.type) {
    case "ride-data": {
      // A publication that changes nothing (the idle polls between rides) keeps the state as it
      // is, so the hidden view is not drawn again. A sample differs at once; the walk is short.
      const next = takeInRideData(state, action.payload);
      return dequal(next, state) ? state : next;
    }
    case "signed-out":
      // The ride the sparkline belongs to is over: only a whole list is taken after a sign-out.
      return state.signedOut && state.sparklineEnd === null ? state : { ...state, signedOut: true, sparklineEnd: null };
    case "restored":
      return state.signedOut ? { ...state, signedOut: false } : state;
  }
}
