// The panel-visibility map the tray menu switches, and its place in the store.
import { PANELS } from "../../core/contract";

export const PANEL_KEYS: readonly string[] = PANELS.map((panel) => panel.key);

/** One of PANEL_KEYS. */
export type PanelKey = string;

/** Which panels show; every panel shows unless stored otherwise. */
export type Visibility = Record<PanelKey, boolean>;

export const PREFS_FILE = "hud-prefs.json";
export const VISIBILITY_KEY = "visibility";

export function defaultVisibility(): Visibility {
  return Object.fromEntries(PANEL_KEYS.map((k) => [k, true])) as Visibility;
}

export function isPanelKey(value: unknown): value is PanelKey {
  return typeof value === "string" && PANEL_KEYS.includes(value);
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
