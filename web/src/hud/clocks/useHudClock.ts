import { useEffect, useLayoutEffect, useState } from "react";

/**
 * The HUD's one clock: the wall-clock ms of its latest tick. A new trainer sample is a tick, and
 * while `running` the clock ticks again every 1000 ms after the latest one, so the clocks move in
 * the frame that draws the sample, not in frames of their own. `sample` is compared by value: a
 * snapshot that repeats the sample (the service's answer while the LAN feed is live) is no tick,
 * or each would put the clocks in a frame of its own, out of phase with the samples.
 */
export function useHudClock(running: boolean, sample: string | null): number {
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
