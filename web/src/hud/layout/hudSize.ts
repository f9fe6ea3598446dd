// How large the HUD is drawn, for riders who sit one to three metres from the screen, and its
// place in the store beside the panel map.

export const HUD_SIZES = [100, 125, 150, 200] as const;

/** The HUD's size in per cent of its designed size. */
export type HudSize = (typeof HUD_SIZES)[number];

export const DEFAULT_HUD_SIZE: HudSize = 100;
export const HUD_SIZE_KEY = "hudSize";

/** Sent to the HUD (and the settings page) when the rider picks a size: `{ percent }`. */
export const HUD_SIZE_CHANGE = "hud-size-change";

export function isHudSize(value: unknown): value is HudSize {
  return (HUD_SIZES as readonly unknown[]).includes(value);
}

/** A stored or received size; anything but one of the four sizes (or nothing) is 100 %. */
export function readHudSize(value: unknown): HudSize {
  return isHudSize(value) ? value : DEFAULT_HUD_SIZE;
}

/** The factor every length of the HUD is drawn at. */
export function hudScale(size: HudSize): number {
  return size / 100;
}
