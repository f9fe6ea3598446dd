import { useEffect, useState } from "react";
import { invoke, listen } from "../core/bridge";
import { COMMANDS } from "../core/contract";
import { HUD_VISIBILITY_TOGGLE } from "../core/events";
import { loadVisibility } from "../hud/state/panelPrefs";
import { defaultVisibility, isPanelKey, type PanelKey, type Visibility } from "../hud/state/visibility";

/**
 * The panel switches as the settings window shows them: the stored map, then every change the
 * host reports (a tray click or a switch here). A switch here goes to the host, which ticks the
 * tray's item and tells the HUD (the map's one writer) and this page; when the host refuses it,
 * the switch goes back.
 */
export function usePanelChoices(): [Visibility, (key: PanelKey, visible: boolean) => void] {
  const [visibility, setVisibility] = useState<Visibility>(defaultVisibility);
  useEffect(() => {
    let live = true;
    const told: Partial<Visibility> = {}; // changes that came before the stored map
    void loadVisibility().then((stored) => live && setVisibility({ ...stored, ...told }));
    const stop = listen(HUD_VISIBILITY_TOGGLE, ({ payload }) => {
      if (!isPanelKey(payload?.group) || typeof payload.visible !== "boolean") return;
      const change = { [payload.group]: payload.visible };
      Object.assign(told, change);
      setVisibility((current) => ({ ...current, ...change }));
    });
    return () => {
      live = false;
      stop();
    };
  }, []);
  const pick = (key: PanelKey, visible: boolean) => {
    setVisibility((current) => ({ ...current, [key]: visible }));
    invoke(COMMANDS.setPanelVisibility, { group: key, visible }).catch(() =>
      setVisibility((current) => ({ ...current, [key]: !visible })),
    );
  };
  return [visibility, pick];
}
