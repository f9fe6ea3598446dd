// What the HUD in a browser keeps from its live feed: the ride state as the HUD window keeps it,
// the rider's panels, size, units and arrangement as stored, whether the HUD shows and on which
// display (whose arrangement it draws). While the feed is lost nothing
// is drawn: a HUD frozen on a stream would say what is no longer so.
import { hudReducer, initialHudState, type HudState } from "../hud/state/hudState";
import { readHudSize, type HudSize } from "../hud/layout/hudSize";
import { defaultVisibility, overlayStoredVisibility, type Visibility } from "../hud/state/visibility";
import { DEFAULT_UNITS, readUnits, type Units } from "../core/units/units";
import { readPlaces, type Places } from "../hud/layout/arrangement";

export interface OverlayState {
  hud: HudState;
  visibility: Visibility;
  size: HudSize;
  units: Units;
  /** The stored arrangement, every display's, as the HUD page wrote it. */
  arrangement: unknown;
  shown: boolean;
  /** The display the HUD window is on ("" when it is on none). */
  display: string;
}

/** One event of the feed (its `data` parsed), or the feed lost. */
export type OverlayEvent =
  | { type: "ride-data"; data: unknown }
  | { type: "prefs"; data: unknown }
  | { type: "hud"; data: unknown }
  | { type: "lost" };

export function initialOverlayState(): OverlayState {
  return {
    hud: initialHudState(),
    visibility: defaultVisibility(),
    size: readHudSize(undefined),
    units: DEFAULT_UNITS,
    arrangement: null,
    shown: false,
    display: "",
  };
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
        arrangement: field(event.data, "hudArrangement") ?? null,
      };
    case "hud": {
      const display = field(event.data, "display");
      return {
        ...state,
        shown: field(event.data, "shown") === true,
        display: typeof display === "string" ? display : "",
      };
    }
    case "lost":
      return state.shown ? { ...state, shown: false } : state;
  }
}

/** Where the rider placed the groups on the display the HUD window is on. */
export function overlayPlaces(state: OverlayState): Places {
  return readPlaces(state.arrangement, state.display);
}
