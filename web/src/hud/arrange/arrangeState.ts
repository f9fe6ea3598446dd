// Whether the rider is arranging the HUD, and which display it is on, as the host tells the HUD
// page: it answers `hud_arrange_state` and sends `hud-arrange-state` whenever either changes.
import type { HudArrangeState } from "../../core/contract";

export type { HudArrangeState };

/** Until the host has said: not arranging, on the display without a name. */
export const NOT_ARRANGING: HudArrangeState = { arranging: false, display: "" };

/** A state from the host; null for anything that is not one. */
export function readArrangeState(value: unknown): HudArrangeState | null {
  if (typeof value !== "object" || value === null) return null;
  const { arranging, display } = value as Record<string, unknown>;
  return typeof arranging === "boolean" && typeof display === "string" ? { arranging, display } : null;
}
