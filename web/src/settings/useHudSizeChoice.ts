import { useEffect, useState } from "react";
import { emitTo, listen } from "../core/bridge";
import { HUD_WINDOW } from "../core/events";
import { DEFAULT_HUD_SIZE, HUD_SIZE_CHANGE, isHudSize, type HudSize } from "../hud/layout/hudSize";
import { loadHudSize } from "../hud/state/panelPrefs";

/**
 * The HUD's size as the settings window shows it: the stored size, then each size picked here or
 * in the tray. A pick here is sent to the HUD, which applies it at once and stores it (the HUD page
 * is the size's one writer).
 */
export function useHudSizeChoice(): [HudSize, (size: HudSize) => void] {
  const [size, setSize] = useState<HudSize>(DEFAULT_HUD_SIZE);
  useEffect(() => {
    let live = true;
    let picked = false;
    void loadHudSize().then((stored) => live && !picked && setSize(stored));
    const stop = listen(HUD_SIZE_CHANGE, ({ payload }) => {
      if (!isHudSize(payload?.percent)) return;
      picked = true;
      setSize(payload.percent);
    });
    return () => {
      live = false;
      stop();
    };
  }, []);
  const pick = (next: HudSize) => {
    setSize(next);
    emitTo(HUD_WINDOW, HUD_SIZE_CHANGE, { percent: next }).catch(() => {});
  };
  return [size, pick];
}
