// How large the HUD is drawn, for riders who sit one to three metres from the screen, and its
// place in the store beside the panel map.

import { EVENTS, HUD_SIZES, type HudPrefsKey } from "../../core/contract";

/** The HUD's size in per cent of its designed size: one of HUD_SIZES. */
export type HudSize = number;

export { HUD_SIZES };

export const DEFAULT_HUD_SIZE: HudSize = 100;
export const HUD_SIZE_KEY: HudPrefsKey = "hudSize";

/** Sent to the HUD (and the settings page) when the rider picks a size: `{ percent }`. */
export const HUD_SIZE_CHANGE = EVENTS.hudSizeChange;

export function isHudSize(value: unknown): value is HudSize {
  return typeof value === "number" && HUD_SIZES.includes(value);
}

/** A stored or received size; anything but one of the four sizes (or nothing) is 100 %. */
export function readHudSize(value: unknown): HudSize {
  return isHudSize(value) ? value : DEFAULT_HUD_SIZE;
}

/** The factor every length of the HUD is drawn at. */
export function hudScale(size: HudSize): number {
  return size / 100;
}
