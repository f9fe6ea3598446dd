import { useEffect, useReducer } from "react";
import { listen } from "../core/bridge";
import { AUTH_RESTORED, AUTH_SIGNED_OUT, RIDE_DATA } from "../core/events";
import { hudReducer, initialHudState, type HudState } from "./hudState";

/** The HUD's ride state, fed by "ride-data" and the two sign-in events while the view is mounted. */
export function useHudState(): HudState {
  const [state, dispatch] = useReducer(hudReducer, undefined, initialHudState);
  useEffect(() => {
    const unlisten = [
      listen(RIDE_DATA, ({ payload }) => dispatch({ type: "ride-data", payload })),
      listen(AUTH_SIGNED_OUT, () => dispatch({ type: "signed-out" })),
      listen(AUTH_RESTORED, () => dispatch({ type: "restored" })),
    ];
    return () => unlisten.forEach((off) => off());
  }, []);
  return state;
}
