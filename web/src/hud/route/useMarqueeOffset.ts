import { useLayoutEffect, useRef, useState } from "react";
import { marqueeOffset } from "./marqueeOffset";

/** Time between two steps of the scroll without a clock: one a second. */
export const MARQUEE_STEP_MS = 1000;

/**
 * The scroll offset while `active` (0 otherwise), taken once a second rather than on every
 * frame: each frame of the HUD composites its whole window, so a step of its own would cost a
 * frame. With a clock's `tick` the steps fall on its ticks, in the frames the clock draws
 * anyway; without one, on a timer.
 */
export function useMarqueeOffset(active: boolean, cycle: number, speed: number, tick?: number): number {
  const [offset, setOffset] = useState(0);
  const start = useRef(0);
  useLayoutEffect(() => {
    start.current = performance.now();
    setOffset(0);
  }, [active, cycle, speed]);
  const clocked = tick !== undefined;
  useLayoutEffect(() => {
    if (!active) return;
    const step = () => setOffset(marqueeOffset(performance.now() - start.current, speed, cycle));
    step();
    if (clocked) return;
    const id = setInterval(step, MARQUEE_STEP_MS);
    return () => clearInterval(id);
  }, [active, cycle, speed, clocked, tick]);
  return offset;
}
