import { useLayoutEffect } from "react";
import { formatMetric } from "../format";

/** Console line the LAN latency benchmark reads: the power as shown and the wall-clock ms. */
export const shownPowerLine = (power: number, atMs: number) => `[bench] power-shown ${formatMetric(power)} ${atMs.toFixed(3)}`;

function useBenchShownPowerLog(power: number | null | undefined): void {
  useLayoutEffect(() => {
    if (power != null) console.log(shownPowerLine(power, performance.timeOrigin + performance.now()));
  }, [power]);
}

/**
 * In a benchmark build (VITE_BENCH_LATENCY=1) writes a line to the console as soon as the DOM
 * holds a new power; in every other build an empty function that the bundler drops.
 */
export const useShownPowerLog: (power: number | null | undefined) => void =
  import.meta.env.VITE_BENCH_LATENCY === "1" ? useBenchShownPowerLog : () => {};
