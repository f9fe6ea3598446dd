import { useEffect, useRef, useState } from "react";
import { listen } from "../core/bridge";
import { loadVisibility, saveVisibility } from "./panelPrefs";
import { defaultVisibility, isPanelKey, type Visibility } from "./visibility";

export const HUD_VISIBILITY_TOGGLE = "hud-visibility-toggle";

interface Toggle {
  group?: unknown;
  visible?: unknown;
}

/** The panel map: the defaults at once, then the stored map; each tray toggle is applied and saved. */
export function usePanelVisibility(): Visibility {
  const current = useRef(defaultVisibility());
  const [visibility, setVisibility] = useState(current.current);

  useEffect(() => {
    let live = true;
    void loadVisibility().then((loaded) => {
      if (!live) return;
      current.current = loaded;
      setVisibility(loaded);
    });
    return () => {
      live = false;
    };
  }, []);

  useEffect(
    () =>
      listen<Toggle | null>(HUD_VISIBILITY_TOGGLE, ({ payload }) => {
        if (!isPanelKey(payload?.group) || typeof payload.visible !== "boolean") return;
        const next = { ...current.current, [payload.group]: payload.visible };
        current.current = next;
        setVisibility(next);
        void saveVisibility(next);
      }),
    [],
  );
  return visibility;
}
