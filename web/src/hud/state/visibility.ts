// The panel-visibility map the tray menu switches, and its place in the store.

export const PANEL_KEYS = [
  "power",
  "totalTime",
  "intervals",
  "misc",
  "messages",
  "rideGraph",
  "gradient",
  "distance",
  "segment",
  "routeMap",
  "elevationProfile",
] as const;

export type PanelKey = (typeof PANEL_KEYS)[number];

/** Which panels show; every panel shows unless stored otherwise. */
export type Visibility = Record<PanelKey, boolean>;

export const PREFS_FILE = "hud-prefs.json";
export const VISIBILITY_KEY = "visibility";

export function defaultVisibility(): Visibility {
  return Object.fromEntries(PANEL_KEYS.map((k) => [k, true])) as Visibility;
}

export function isPanelKey(value: unknown): value is PanelKey {
  return typeof value === "string" && (PANEL_KEYS as readonly string[]).includes(value);
}

/**
 * The defaults overlaid with a stored map: a stored flag wins, a missing one keeps its default.
 * A stored value that is not a boolean (a hand-edited null) hides its panel, since a panel shows
 * only while its flag is true.
 */
export function overlayStoredVisibility(stored: unknown): Visibility {
  const map = defaultVisibility();
  if (stored === null || typeof stored !== "object" || Array.isArray(stored)) return map;
  for (const key of PANEL_KEYS) {
    if (key in stored) map[key] = (stored as Record<string, unknown>)[key] === true;
  }
  return map;
}
