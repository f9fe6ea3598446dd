// What the HUD in a browser keeps from its live feed: the ride state as the HUD window keeps it,
// the rider's panels, size and units as stored, and whether the HUD shows. While the feed is lost nothing
// is drawn: a HUD frozen on a stream would say what is no longer so.
import { hudReducer, initialHudState, type HudState } from "../hud/state/hudState";
import { readHudSize, type HudSize } from "../hud/layout/hudSize";
import { defaultVisibility, overlayStoredVisibility, type Visibility } from "../hud/state/visibility";
import { DEFAULT_UNITS, readUnits, type Units } from "../core/units/units";

export interface OverlayState {
  hud: HudState;
  visibility: Visibility;
  size: HudSize;
  units: Units;
  shown: boolean;
}

/** One event of the feed (its `data` parsed), or the feed lost. */
export type OverlayEvent =
  | { type: "ride-data"; data: unknown }
  | { type: "prefs"; data: unknown }
  | { type: "hud"; data: unknown }
  | { type: "lost" };

export function initialOverlayState(): OverlayState {
  return { hud: initialHudState(), visibility: defaultVisibility(), size: readHudSize(undefined), units: DEFAULT_UNITS, shown: false };
}

function field(data: unknown, key: string): unknown {
  return data !== null && typeof data === "object" ? (data as Record<string, unknown>)[key] : undefined;
}

export function overlayReducer(state: OverlayState, event: OverlayEvent): OverlayState {
  switch (event.type) {
    case "ride-data":
      return { ...state, hud: hudReducer(state.hud, { type: "ride-data", payload: event.data }) };
    case "prefs":
      return {
        ...state,
        visibility: overlayStoredVisibility(field(event.data, "visibility")),
        size: readHudSize(field(event.data, "hudSize")),
        // The host sends the locale's units where the rider chose none, as the HUD window takes them.
        units: readUnits(field(event.data, "units")) ?? DEFAULT_UNITS,
      };
    case "hud":
      return { ...state, shown: field(event.data, "shown") === true };
    case "lost":
      return state.shown ? { ...state, shown: false } : state;
  }
}
