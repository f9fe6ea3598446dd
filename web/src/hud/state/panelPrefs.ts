// Loading and saving the HUD's preferences in "hud-prefs.json": the panel-visibility map, the size
// and the arrangement. Both pages read them; only the HUD page saves them (the contract's
// `hudPrefs` names each key's writer).
import { openStore } from "../../core/platform/store";
import { ARRANGEMENT_KEY } from "../layout/arrangement";
import { DEFAULT_HUD_SIZE, HUD_SIZE_KEY, readHudSize, type HudSize } from "../layout/hudSize";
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

/** The stored size; 100 % when there is none, it is not one of the sizes or the store cannot be read. */
export async function loadHudSize(): Promise<HudSize> {
  try {
    const store = await openStore(PREFS_FILE);
    return readHudSize(await store.get<unknown>(HUD_SIZE_KEY));
  } catch {
    return DEFAULT_HUD_SIZE;
  }
}

/** Stores the size, in turn with the panel map's saves; a failure is ignored (the size still shows). */
export function saveHudSize(size: HudSize): Promise<void> {
  saves = saves.then(async () => {
    try {
      const store = await openStore(PREFS_FILE);
      await store.set(HUD_SIZE_KEY, size);
      await store.save();
    } catch {
      // The HUD already shows the size; the next choice writes it again.
    }
  });
  return saves;
}

/** The stored arrangement as it is (read with `readPlaces`); null when there is none or the store cannot be read. */
export async function loadArrangement(): Promise<unknown> {
  try {
    const store = await openStore(PREFS_FILE);
    return await store.get<unknown>(ARRANGEMENT_KEY);
  } catch {
    return null;
  }
}

/**
 * Applies `change` to the arrangement as stored (not as shown) and saves it, in turn with the
 * other saves; a failure is ignored (the HUD already shows the change).
 */
export function changeArrangement(change: (stored: unknown) => unknown): Promise<void> {
  saves = saves.then(async () => {
    try {
      const store = await openStore(PREFS_FILE);
      await store.set(ARRANGEMENT_KEY, change(await store.get<unknown>(ARRANGEMENT_KEY)));
      await store.save();
    } catch {
      // The next move stores every place shown on its display again.
    }
  });
  return saves;
}
