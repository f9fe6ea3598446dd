// The rider's arrangement as "hud-prefs.json" keeps it, under `hudArrangement`: for each display
// (by the name the "Display" choice gives it), the places of the groups the rider moved. A group
// without a usable place there has its default place; nothing stored can do more than that.
//
//   "hudArrangement": { "DELL U2720Q": { "power": { "anchor": "bottom-right", "x": 32, "y": 400 } } }
import type { HudPrefsKey } from "../../core/contract";
import { ANCHORS, type Anchor, type Place } from "./anchoring";
import { HUD_GROUPS, type HudGroup } from "./hudGroups";

export const ARRANGEMENT_KEY: HudPrefsKey = "hudArrangement";

/** The places of one display's arranged groups. */
export type Places = Partial<Record<HudGroup, Place>>;

/** No offset of a real screen comes near this many design px; a larger one is a broken entry. */
const LARGEST_OFFSET = 100_000;

type JsonObject = Record<string, unknown>;

const isObject = (value: unknown): value is JsonObject =>
  typeof value === "object" && value !== null && !Array.isArray(value);

const isOffset = (value: unknown): value is number =>
  typeof value === "number" && Number.isFinite(value) && Math.abs(value) <= LARGEST_OFFSET;

/** A stored place, or null for anything that is not one. */
export function readPlace(value: unknown): Place | null {
  if (!isObject(value)) return null;
  const { anchor, x, y } = value;
  if (!ANCHORS.includes(anchor as Anchor) || !isOffset(x) || !isOffset(y)) return null;
  return { anchor: anchor as Anchor, x, y };
}

/** The usable places stored for `display`; every other group (and any other entry) is left out. */
export function readPlaces(stored: unknown, display: string): Places {
  const entry = isObject(stored) && Object.hasOwn(stored, display) ? stored[display] : null;
  if (!isObject(entry)) return {};
  const places: Places = {};
  for (const group of HUD_GROUPS) {
    const place = Object.hasOwn(entry, group) ? readPlace(entry[group]) : null;
    if (place) places[group] = place;
  }
  return places;
}

/** The stored arrangement with these groups' places on one display set; the rest stays as stored. */
export function withPlaces(stored: unknown, display: string, places: Places): JsonObject {
  const all = isObject(stored) ? stored : {};
  const entry = Object.hasOwn(all, display) && isObject(all[display]) ? all[display] : {};
  return { ...all, [display]: { ...entry, ...places } };
}

/** The stored arrangement without one display's entry: its groups back in their default places. */
export function withoutDisplay(stored: unknown, display: string): JsonObject {
  if (!isObject(stored)) return {};
  const { [display]: _reset, ...rest } = stored;
  return rest;
}
