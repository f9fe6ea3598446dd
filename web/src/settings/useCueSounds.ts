import { useEffect, useState } from "react";
import { invoke } from "../core/bridge";
import { COMMANDS, type CueSoundsAnswer } from "../core/contract";

const OFF: CueSoundsAnswer = { enabled: false, volume: 80 };

export interface CueSoundsChoice {
  sounds: CueSoundsAnswer;
  /** Shows a choice being made (a volume being dragged) without handing it to the host yet. */
  show(next: CueSoundsAnswer): void;
  /** Hands the choice to the host, which plays and stores it; `preview` plays one tone at its volume. */
  choose(next: CueSoundsAnswer, preview: boolean): void;
}

/** The interval cues' sound as the host plays it (the host stores it): read at start, then set here. */
export function useCueSounds(): CueSoundsChoice {
  const [sounds, setSounds] = useState<CueSoundsAnswer>(OFF);
  useEffect(() => {
    let live = true;
    invoke(COMMANDS.cueSounds)
      .then((stored) => live && setSounds(stored))
      .catch(() => {});
    return () => {
      live = false;
    };
  }, []);
  const choose = (next: CueSoundsAnswer, preview: boolean) => {
    setSounds(next);
    invoke(COMMANDS.setCueSounds, { ...next, preview })
      .then(setSounds)
      .catch(() => {});
  };
  return { sounds, show: setSounds, choose };
}
