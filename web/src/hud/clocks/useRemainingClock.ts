import { useLayoutEffect, useRef, useState } from "react";
import { idleRemainingClock, sampleRemaining, tickRemaining } from "./clocks";

/**
 * Seconds left in the interval, or null before the first sample; counts down at each tick of the
 * HUD clock (`now`) while `running`.
 */
export function useRemainingClock(running: boolean, now: number, input: number | null | undefined): number | null {
  const clock = useRef(idleRemainingClock);
  const [shown, setShown] = useState(clock.current.shown);
  useLayoutEffect(() => {
    if (input == null) return;
    clock.current = sampleRemaining(clock.current, input, Date.now());
    setShown(clock.current.shown);
  }, [input]);
  useLayoutEffect(() => {
    if (!running) return;
    clock.current = tickRemaining(clock.current, now);
    setShown(clock.current.shown);
  }, [running, now]);
  return shown;
}
