import { useEffect, useState } from "react";
import { emitTo, listen } from "../core/bridge";
import { HUD_WINDOW } from "../core/events";
import { DEFAULT_HUD_SIZE, HUD_SIZE_CHANGE, isHudSize, type HudSize } from "../hud/layout/hudSize";
import { loadHudSize, saveHudSize } from "../hud/state/panelPrefs";

/**
 * The HUD's size as the settings window shows it: the stored size, then each size picked here or
 * in the tray. A pick here is stored and sent to the HUD, which applies it at once.
 */
export function useHudSizeChoice(): [HudSize, (size: HudSize) => void] {
  const [size, setSize] = useState<HudSize>(DEFAULT_HUD_SIZE);
  useEffect(() => {
    let live = true;
    let picked = false;
    void loadHudSize().then((stored) => live && !picked && setSize(stored));
    const stop = listen<{ percent?: unknown } | null>(HUD_SIZE_CHANGE, ({ payload }) => {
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
    void saveHudSize(next);
    emitTo(HUD_WINDOW, HUD_SIZE_CHANGE, { percent: next }).catch(() => {});
  };
  return [size, pick];
}
