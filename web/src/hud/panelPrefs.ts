// Loading and saving the panel-visibility map in "hud-prefs.json".
import { openStore } from "../core/platform/store";
import { PREFS_FILE, VISIBILITY_KEY, defaultVisibility, overlayStoredVisibility, type Visibility } from "./visibility";

/** The stored map over the defaults; the defaults when the store cannot be read. */
export async function loadVisibility(): Promise<Visibility> {
  try {
    const store = await openStore(PREFS_FILE);
    return overlayStoredVisibility(await store.get<unknown>(VISIBILITY_KEY));
  } catch {
    return defaultVisibility();
  }
}

/** Writes the whole map and saves the file; a failure is ignored (the change still shows). */
export async function saveVisibility(map: Visibility): Promise<void> {
  try {
    const store = await openStore(PREFS_FILE);
    await store.set(VISIBILITY_KEY, map);
    await store.save();
  } catch {
    // The panel already shows the change; the next toggle writes the whole map again.
  }
}
