import { useEffect, useState } from "react";
import { invoke } from "../core/bridge";
import { COMMANDS, type CueSoundsAnswer } from "../core/contract";

const OFF: CueSoundsAnswer = { enabled: false, volume: 80 };

/**
 * The interval cues' sound as the host plays it (the host stores it): read at start, then set
 * here. `preview` plays one tone at the chosen volume, for the rider to hear it.
 */
export function useCueSounds(): [CueSoundsAnswer, (next: CueSoundsAnswer, preview?: boolean) => void] {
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
  const choose = (next: CueSoundsAnswer, preview = false) => {
    setSounds(next);
    invoke(COMMANDS.setCueSounds, { ...next, preview })
      .then(setSounds)
      .catch(() => {});
  };
  return [sounds, choose];
}
