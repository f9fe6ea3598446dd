import { useEffect, useLayoutEffect, useState } from "react";

/**
 * The HUD's one clock: the wall-clock ms of its latest tick. A new `sample` (the latest snapshot)
 * is a tick, and while `running` the clock ticks again every 1000 ms after the latest sample, so
 * the clocks move in the frame that draws the snapshot, not in frames of their own.
 */
export function useHudClock(running: boolean, sample: unknown): number {
  const [now, setNow] = useState(Date.now);
  useLayoutEffect(() => {
    setNow(Date.now());
  }, [sample]);
  useEffect(() => {
    if (!running) return;
    let id: ReturnType<typeof setTimeout>;
    const tickIn = (ms: number) => {
      id = setTimeout(() => {
        setNow(Date.now());
        tickIn(1000);
      }, ms);
    };
    tickIn(1000);
    return () => clearTimeout(id);
  }, [running, sample]);
  return now;
}
