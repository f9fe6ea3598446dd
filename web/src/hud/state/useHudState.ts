import { useEffect, useState } from "react";
import { listen } from "../../core/bridge";
import {
  AUTH_RESTORED,
  AUTH_SIGNED_OUT,
  RESEND_SPARKLINE,
  RIDE_DATA,
  SETTINGS_WINDOW,
  sendQuietly,
} from "../../core/events";
import { hudReducer, initialHudState, type HudAction, type HudState } from "./hudState";

/**
 * The HUD's ride state, fed by "ride-data" and the two sign-in events while the view is mounted.
 * A newly loaded view, and one whose sparkline no longer fits the engine's, asks the engine for
 * the whole sparkline.
 */
export function useHudState(): HudState {
  const [state, setState] = useState(initialHudState);
  // A state setter, unlike a reducer's dispatch, lets React skip the render at once when the
  // reducer keeps the state: the idle polls between rides then cost the hidden view nothing.
  const dispatch = (action: HudAction) => setState((held) => hudReducer(held, action));
  useEffect(() => {
    const unlisten = [
      listen(RIDE_DATA, ({ payload }) => dispatch({ type: "ride-data", payload })),
      listen(AUTH_SIGNED_OUT, () => dispatch({ type: "signed-out" })),
      listen(AUTH_RESTORED, () => dispatch({ type: "restored" })),
    ];
    return () => unlisten.forEach((off) => off());
  }, []);
  useEffect(() => sendQuietly(SETTINGS_WINDOW, RESEND_SPARKLINE, {}), [state.sparklineAsks]);
  return state;
}
