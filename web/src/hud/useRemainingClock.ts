import { useLayoutEffect, useRef, useState } from "react";
import { idleRemainingClock, sampleRemaining, tickRemaining } from "./clocks";
import { useEverySecond } from "./useEverySecond";

/** Seconds left in the interval, or null before the first sample; counts down while `running`. */
export function useRemainingClock(running: boolean, input: number | null | undefined): number | null {
  const clock = useRef(idleRemainingClock);
  const [shown, setShown] = useState(clock.current.shown);
  useLayoutEffect(() => {
    if (input == null) return;
    clock.current = sampleRemaining(clock.current, input, Date.now());
    setShown(clock.current.shown);
  }, [input]);
  useEverySecond(running, () => {
    clock.current = tickRemaining(clock.current, Date.now());
    setShown(clock.current.shown);
  });
  return shown;
}
