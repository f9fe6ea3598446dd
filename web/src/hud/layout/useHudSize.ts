import { useEffect, useRef, useState } from "react";
import { listen } from "../../core/bridge";
import { DEFAULT_HUD_SIZE, HUD_SIZE_CHANGE, isHudSize, type HudSize } from "./hudSize";
import { loadHudSize, saveHudSize } from "../state/panelPrefs";

/**
 * The HUD's size: 100 % at once, then the stored size; each size the rider picks (in the tray or
 * the settings window) applies at once and is stored. A pick that comes before the stored size wins.
 */
export function useHudSize(): HudSize {
  const picked = useRef(false);
  const [size, setSize] = useState<HudSize>(DEFAULT_HUD_SIZE);

  useEffect(() => {
    let live = true;
    void loadHudSize().then((stored) => {
      if (live && !picked.current) setSize(stored);
    });
    return () => {
      live = false;
    };
  }, []);

  useEffect(
    () =>
      listen(HUD_SIZE_CHANGE, ({ payload }) => {
        const percent = payload?.percent;
        if (!isHudSize(percent)) return;
        picked.current = true;
        setSize(percent);
        void saveHudSize(percent);
      }),
    [],
  );
  return size;
}
