import { useEffect, useState } from "react";
import { invoke, listen } from "../core/bridge";
import {
  CHOOSE_HUD_DISPLAY_COMMAND,
  HUD_DISPLAY_CHANGE,
  HUD_DISPLAY_COMMAND,
  PRIMARY_ONLY,
  readHudDisplayState,
  type HudDisplayState,
} from "./hudDisplay";

/**
 * The HUD's display as the settings window shows it: the host's choice and the connected
 * displays, then each change the host reports (a pick here or in the tray, a display that
 * comes or goes). A pick here goes to the host, which stores it and moves the HUD at once.
 */
export function useHudDisplayChoice(): [HudDisplayState, (name: string) => void] {
  const [state, setState] = useState<HudDisplayState>(PRIMARY_ONLY);
  useEffect(() => {
    let live = true;
    let told = false;
    const stop = listen(HUD_DISPLAY_CHANGE, ({ payload }) => {
      const next = readHudDisplayState(payload);
      if (!next) return;
      told = true;
      setState(next);
    });
    invoke(HUD_DISPLAY_COMMAND)
      .then((answer) => {
        const first = readHudDisplayState(answer);
        if (live && !told && first) setState(first);
      })
      .catch(() => {});
    return () => {
      live = false;
      stop();
    };
  }, []);
  const pick = (name: string) => {
    setState((current) => ({ ...current, chosen: name }));
    invoke(CHOOSE_HUD_DISPLAY_COMMAND, { name })
      .then((answer) => {
        const next = readHudDisplayState(answer);
        if (next) setState(next);
      })
      .catch(() => {});
  };
  return [state, pick];
}
