import { useEffect, useRef, useState } from "react";
import { listen } from "../../core/bridge";
import { loadVisibility, saveVisibility } from "./panelPrefs";
import { defaultVisibility, isPanelKey, type Visibility } from "./visibility";
import { EVENTS } from "../../core/contract";

export const HUD_VISIBILITY_TOGGLE = EVENTS.hudVisibilityToggle;

/**
 * The panel map: the defaults at once, then the stored map; each tray toggle is applied and saved.
 * A toggle that comes before the stored map stays applied on top of it.
 */
export function usePanelVisibility(): Visibility {
  const stored = useRef(defaultVisibility());
  const toggled = useRef<Partial<Visibility>>({}); // the toggled panels only
  const [visibility, setVisibility] = useState(stored.current);

  useEffect(() => {
    let live = true;
    void loadVisibility().then((loaded) => {
      if (!live) return;
      stored.current = loaded;
      setVisibility({ ...loaded, ...toggled.current });
    });
    return () => {
      live = false;
    };
  }, []);

  useEffect(
    () =>
      listen(HUD_VISIBILITY_TOGGLE, ({ payload }) => {
        if (!isPanelKey(payload?.group) || typeof payload.visible !== "boolean") return;
        const change = { [payload.group]: payload.visible };
        toggled.current = { ...toggled.current, ...change };
        setVisibility({ ...stored.current, ...toggled.current });
        void saveVisibility(change);
      }),
    [],
  );
  return visibility;
}
