// Which display the HUD covers. The host owns the choice: it stores it in "hud-prefs.json"
// (beside the panel map and the size), moves the HUD and tells the settings page.

import { COMMANDS, EVENTS } from "../core/contract";

/** Answers `{ chosen, displays }`: the chosen display's name ("" for the primary one) and the connected displays. */
export const HUD_DISPLAY_COMMAND = COMMANDS.hudDisplay;
/** Chooses the HUD's display: `{ name }`, "" for the primary display; answers like HUD_DISPLAY_COMMAND. */
export const CHOOSE_HUD_DISPLAY_COMMAND = COMMANDS.chooseHudDisplay;
/** Sent to the settings page when the choice or the connected displays change: `{ chosen, displays }`. */
export const HUD_DISPLAY_CHANGE = EVENTS.hudDisplayChange;

export interface HudDisplayState {
  chosen: string;
  displays: string[];
}

export const PRIMARY_ONLY: HudDisplayState = { chosen: "", displays: [] };

/** A state from the host; null for anything that is not one. */
export function readHudDisplayState(value: unknown): HudDisplayState | null {
  if (typeof value !== "object" || value === null) return null;
  const { chosen, displays } = value as Record<string, unknown>;
  if (typeof chosen !== "string" || !Array.isArray(displays) || !displays.every((d) => typeof d === "string"))
    return null;
  return { chosen, displays };
}
