import { useEffect, useRef, useState } from "react";
import { emitTo } from "../core/bridge";
import { HUD_WINDOW } from "../core/events";
import { HUD_UNITS_CHANGE, loadUnits, saveUnits } from "../core/units/storedUnits";
import { DEFAULT_UNITS, type Units } from "../core/units/units";

/**
 * The rider's units: the stored choice (or the locale's measurement system), then each pick, which
 * this page stores (it is the units' one writer) and sends to the HUD, which redraws at once.
 */
export function useUnitsChoice(): [Units, (units: Units) => void] {
  const [units, setUnits] = useState<Units>(DEFAULT_UNITS);
  const picked = useRef(false);
  useEffect(() => {
    let live = true;
    void loadUnits().then((stored) => live && !picked.current && setUnits(stored));
    return () => {
      live = false;
    };
  }, []);
  const pick = (next: Units) => {
    picked.current = true;
    setUnits(next);
    void saveUnits(next);
    emitTo(HUD_WINDOW, HUD_UNITS_CHANGE, { units: next }).catch(() => {});
  };
  return [units, pick];
}
