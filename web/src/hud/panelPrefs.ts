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

// Saves run one after another, each on top of what the one before it wrote.
let saves: Promise<void> = Promise.resolve();

/**
 * Writes the changed flags over the map as stored (not as shown, which may still be the defaults)
 * and saves the file; a failure is ignored (the change still shows).
 */
export function saveVisibility(change: Partial<Visibility>): Promise<void> {
  saves = saves.then(async () => {
    try {
      const store = await openStore(PREFS_FILE);
      const stored = overlayStoredVisibility(await store.get<unknown>(VISIBILITY_KEY));
      await store.set(VISIBILITY_KEY, { ...stored, ...change });
      await store.save();
    } catch {
      // The panel already shows the change; the next toggle writes it again.
    }
  });
  return saves;
}
