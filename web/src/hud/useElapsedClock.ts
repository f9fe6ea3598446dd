import { useLayoutEffect, useRef, useState } from "react";
import { idleElapsedClock, sampleElapsed, tickElapsed } from "./clocks";
import { useEverySecond } from "./useEverySecond";

type Input = number | null | undefined;

/**
 * Seconds counting up: sampled whenever an input changes to a value, ticking while `running`.
 * Both inputs feed the same clock.
 */
export function useElapsedClock(running: boolean, input: Input, otherInput?: Input): number {
  const clock = useRef(idleElapsedClock);
  const [shown, setShown] = useState(clock.current.shown);
  const sample = (v: Input) => {
    if (v == null) return;
    clock.current = sampleElapsed(clock.current, v, Date.now());
    setShown(clock.current.shown);
  };
  useLayoutEffect(() => sample(input), [input]);
  useLayoutEffect(() => sample(otherInput), [otherInput]);
  useEverySecond(running, () => {
    clock.current = tickElapsed(clock.current, Date.now());
    setShown(clock.current.shown);
  });
  return shown;
}
