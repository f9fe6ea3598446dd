import { useLayoutEffect, useRef, useState } from "react";
import { idleElapsedClock, sampleElapsed, tickElapsed } from "./clocks";

type Input = number | null | undefined;

/**
 * Seconds counting up: sampled whenever an input changes to a value, advanced at each tick of
 * the HUD clock (`now`) while `running`. Both inputs feed the same clock.
 */
export function useElapsedClock(running: boolean, now: number, input: Input, otherInput?: Input): number {
  const clock = useRef(idleElapsedClock);
  const [shown, setShown] = useState(clock.current.shown);
  const sample = (v: Input) => {
    if (v == null) return;
    clock.current = sampleElapsed(clock.current, v, Date.now());
    setShown(clock.current.shown);
  };
  useLayoutEffect(() => sample(input), [input]);
  useLayoutEffect(() => sample(otherInput), [otherInput]);
  useLayoutEffect(() => {
    if (!running) return;
    clock.current = tickElapsed(clock.current, now);
    setShown(clock.current.shown);
  }, [running, now]);
  return shown;
}
