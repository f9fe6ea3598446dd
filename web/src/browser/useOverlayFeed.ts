import { useEffect, useReducer } from "react";
import { FEED_EVENTS } from "../core/contract";
import { initialOverlayState, overlayReducer, type OverlayEvent, type OverlayState } from "./overlayState";

const EVENT_TYPES: Record<string, OverlayEvent["type"]> = {
  [FEED_EVENTS.rideData]: "ride-data",
  [FEED_EVENTS.hudPrefs]: "prefs",
  [FEED_EVENTS.hudShown]: "hud",
};

/**
 * The live feed at `url` (Server-Sent Events): the whole state when the page joins, then each
 * change. The browser joins again by itself after a drop, and the server then sends it all again.
 */
export function useOverlayFeed(url: string): OverlayState {
  const [state, dispatch] = useReducer(overlayReducer, undefined, initialOverlayState);
  useEffect(() => {
    const source = new EventSource(url);
    for (const [name, type] of Object.entries(EVENT_TYPES))
      source.addEventListener(name, (message) => {
        let data: unknown;
        try {
          data = JSON.parse((message as MessageEvent<string>).data);
        } catch {
          return;
        }
        dispatch({ type, data } as OverlayEvent);
      });
    source.onerror = () => dispatch({ type: "lost" });
    return () => source.close();
  }, [url]);
  return state;
}
