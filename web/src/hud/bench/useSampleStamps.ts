import { useEffect, useLayoutEffect } from "react";
import { stamp } from "../../bench/stamps";
import { listen } from "../../core/bridge";
import { RIDE_DATA } from "../../core/events";

function useBenchSampleStamps(second: number | null | undefined): void {
  useEffect(() => listen(RIDE_DATA, ({ payload }) => stamp("received", payload)), []);
  useLayoutEffect(() => {
    if (second != null) stamp("shown", { elapsedSeconds: second });
  }, [second]);
}

/**
 * In a benchmark build (VITE_BENCH=1) stamps each publication as the HUD takes it in and each new
 * ride second as soon as the DOM holds it; in every other build an empty function the bundler drops.
 */
export const useSampleStamps: (second: number | null | undefined) => void =
  import.meta.env.VITE_BENCH === "1" ? useBenchSampleStamps : () => {};
