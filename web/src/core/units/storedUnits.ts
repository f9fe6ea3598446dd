// The rider's units in "hud-prefs.json" (the settings page writes them and tells the HUD), and the
// default of the desktop's locale measurement setting, which the host reads.
import { invoke } from "../bridge";
import { COMMANDS, EVENTS, HUD_PREFS_FILE, type HudPrefsKey } from "../contract";
import { openStore } from "../platform/store";
import { DEFAULT_UNITS, readUnits, type Units } from "./units";

export const UNITS_KEY: HudPrefsKey = "units";
export const HUD_UNITS_CHANGE = EVENTS.hudUnitsChange;

/** The stored choice; else the locale's measurement system; metric when neither can be read. */
export async function loadUnits(): Promise<Units> {
  try {
    const store = await openStore(HUD_PREFS_FILE);
    const stored = readUnits(await store.get<unknown>(UNITS_KEY));
    if (stored) return stored;
  } catch {
    // The locale's default below.
  }
  try {
    return readUnits(await invoke(COMMANDS.measurementUnits)) ?? DEFAULT_UNITS;
  } catch {
    return DEFAULT_UNITS;
  }
}

/** Stores the choice; a failure is ignored (the change already shows). */
export async function saveUnits(units: Units): Promise<void> {
  try {
    const store = await openStore(HUD_PREFS_FILE);
    await store.set(UNITS_KEY, units);
    await store.save();
  } catch {
    // The next choice writes it again.
  }
}
