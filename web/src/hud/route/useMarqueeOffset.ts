import { useEffect, useState } from "react";
import { marqueeOffset } from "./marqueeOffset";

/** The scroll offset, advanced on every animation frame while `active`; 0 otherwise. */
export function useMarqueeOffset(active: boolean, cycle: number, speed: number): number {
  const [offset, setOffset] = useState(0);
  useEffect(() => {
    setOffset(0);
    if (!active) return;
    const start = performance.now();
    let frame = requestAnimationFrame(function step(now) {
      setOffset(marqueeOffset(now - start, speed, cycle));
      frame = requestAnimationFrame(step);
    });
    return () => cancelAnimationFrame(frame);
  }, [active, cycle, speed]);
  return offset;
}
