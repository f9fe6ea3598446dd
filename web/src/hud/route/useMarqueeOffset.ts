import { useLayoutEffect, useRef, useState } from "react";
import { marqueeOffset } from "./marqueeOffset";

/** Time between two steps of the scroll: two a second. */
export const MARQUEE_STEP_MS = 500;

/**
 * The scroll offset while `active` (0 otherwise), taken twice a second rather than on every
 * frame. With a clock's `tick` the steps fall on its ticks and half-way between them, so the
 * text moves in the frames the clock draws anyway and in one more; without one, on a timer.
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
    if (!clocked) {
      const id = setInterval(step, MARQUEE_STEP_MS);
      return () => clearInterval(id);
    }
    const id = setTimeout(step, MARQUEE_STEP_MS);
    return () => clearTimeout(id);
  }, [active, cycle, speed, clocked, tick]);
  return offset;
}
