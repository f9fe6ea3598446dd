import { useEffect, useState } from "react";
import { invoke, listen } from "../core/bridge";
import { COMMANDS, EVENTS, type HudShortcutState } from "../core/contract";
import { errorText } from "../core/errorText";

export interface HudShortcutChoice {
  state: HudShortcutState | null;
  /** Why the last choice was refused, until the next one. */
  refusal: string | null;
  choose(accelerator: string): void;
}

/** The HUD's global shortcut as the host holds it, and the rider's choice of another. */
export function useHudShortcut(): HudShortcutChoice {
  const [state, setState] = useState<HudShortcutState | null>(null);
  const [refusal, setRefusal] = useState<string | null>(null);
  useEffect(() => {
    let live = true;
    invoke(COMMANDS.hudShortcut)
      .then((s) => live && setState(s))
      .catch(() => {});
    const stop = listen(EVENTS.hudShortcutChange, ({ payload }) => {
      if (payload && typeof payload.label === "string") setState(payload as HudShortcutState);
    });
    return () => {
      live = false;
      stop();
    };
  }, []);
  const choose = (accelerator: string) => {
    setRefusal(null);
    invoke(COMMANDS.setHudShortcut, { accelerator })
      .then(setState)
      .catch((error: unknown) => setRefusal(errorText(error)));
  };
  return { state, refusal, choose };
}
