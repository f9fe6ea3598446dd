import { useCallback, useEffect, useState } from "react";
import { invoke, listen } from "../../core/bridge";
import { COMMANDS, EVENTS } from "../../core/contract";
import { NOT_ARRANGING, readArrangeState, type HudArrangeState } from "./arrangeState";

export interface ArrangeMode extends HudArrangeState {
  /** Leaves arrange mode: the host makes the HUD click-through again (and hides it if no ride runs). */
  done(): void;
}

/**
 * The host's arrange state: asked for when the page starts (it may load while the rider already
 * arranges), then followed. A state sent before the answer arrives wins over the answer.
 */
export function useArrangeMode(): ArrangeMode {
  const [state, setState] = useState<HudArrangeState>(NOT_ARRANGING);
  useEffect(() => {
    let told = false;
    const unlisten = listen(EVENTS.hudArrangeState, ({ payload }) => {
      const next = readArrangeState(payload);
      if (!next) return;
      told = true;
      setState(next);
    });
    invoke(COMMANDS.hudArrangeState)
      .then((answer) => {
        const next = readArrangeState(answer);
        if (next && !told) setState(next);
      })
      .catch(() => {});
    return unlisten;
  }, []);
  const done = useCallback(() => {
    invoke(COMMANDS.arrangeHud, { arranging: false }).catch(() => {});
  }, []);
  return { ...state, done };
}
