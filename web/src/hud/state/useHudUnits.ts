import { useEffect, useRef, useState } from "react";
import { listen } from "../../core/bridge";
import { HUD_UNITS_CHANGE, loadUnits } from "../../core/units/storedUnits";
import { DEFAULT_UNITS, readUnits, type Units } from "../../core/units/units";

/**
 * The units the HUD draws in: the stored choice (or the locale's), then each choice made in the
 * settings window, at once. A choice that comes before the stored one wins.
 */
export function useHudUnits(): Units {
  const chosen = useRef(false);
  const [units, setUnits] = useState<Units>(DEFAULT_UNITS);
  useEffect(() => {
    let live = true;
    void loadUnits().then((stored) => live && !chosen.current && setUnits(stored));
    const stop = listen(HUD_UNITS_CHANGE, ({ payload }) => {
      const next = readUnits(payload?.units);
      if (!next) return;
      chosen.current = true;
      setUnits(next);
    });
    return () => {
      live = false;
      stop();
    };
  }, []);
  return units;
}
