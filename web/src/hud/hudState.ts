// What the HUD view keeps between snapshots: the latest snapshot, the signed-out flag, the last
// interval seen and the latched FTP and FTHR.
import { emptyRideSnapshot, readSnapshot, type CurrentInterval, type RideSnapshot } from "../core/records";
import { ftpOf } from "../core/ride/ftp";

export interface HudState {
  snapshot: RideSnapshot;
  signedOut: boolean;
  /** The most recent non-null interval. */
  lastInterval: CurrentInterval | null;
  /** Set once, by the first snapshot that tells it; kept from ride to ride. */
  ftp: number | null;
  fthr: number | null;
}

export type HudAction = { type: "ride-data"; payload: unknown } | { type: "signed-out" } | { type: "restored" };

export function initialHudState(): HudState {
  return { snapshot: emptyRideSnapshot(), signedOut: false, lastInterval: null, ftp: null, fthr: null };
}

function fthrOf(snapshot: RideSnapshot): number | null {
  const fthr = snapshot.trainerData?.fthr;
  return fthr != null && fthr > 0 ? fthr : null;
}

export function hudReducer(state: HudState, action: HudAction): HudState {
  switch (action.type) {
    case "ride-data": {
      const snapshot = readSnapshot(action.payload);
      return {
        snapshot,
        signedOut: snapshot.trainerData ? false : state.signedOut,
        lastInterval: snapshot.interval ?? state.lastInterval,
        ftp: state.ftp ?? ftpOf(snapshot.trainerData),
        fthr: state.fthr ?? fthrOf(snapshot),
      };
    }
    case "signed-out":
      return state.signedOut ? state : { ...state, signedOut: true };
    case "restored":
      return state.signedOut ? { ...state, signedOut: false } : state;
  }
}
