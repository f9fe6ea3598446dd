// The panel-visibility map the tray menu switches, and its place in the store.
import { HUD_PREFS, PANELS, type HudPrefsKey } from "../../core/contract";
import type { PanelKey } from "../panels";

export type { PanelKey };

/** The contract's panel keys, in the tray's order (the panel table is held to them by a test). */
export const PANEL_KEYS = PANELS.map((panel) => panel.key) as readonly PanelKey[];

/** Which panels show; every panel shows unless stored otherwise. */
export type Visibility = Record<PanelKey, boolean>;

export const PREFS_FILE = HUD_PREFS.file;
export const VISIBILITY_KEY: HudPrefsKey = "visibility";

export function defaultVisibility(): Visibility {
  return Object.fromEntries(PANEL_KEYS.map((k) => [k, true])) as Visibility;
}

export function isPanelKey(value: unknown): value is PanelKey {
  return typeof value === "string" && (PANEL_KEYS as readonly string[]).includes(value);
}

/**
 * The defaults overlaid with a stored map: a panel is hidden only where the map holds exactly
 * false, as the tray reads the same map; a missing flag, null or any other value shows it.
 */
export function overlayStoredVisibility(stored: unknown): Visibility {
  const map = defaultVisibility();
  if (stored === null || typeof stored !== "object" || Array.isArray(stored)) return map;
  for (const key of PANEL_KEYS) {
    map[key] = (stored as Record<string, unknown>)[key] !== false;
  }
  return map;
}
