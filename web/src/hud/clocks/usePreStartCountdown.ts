import { useEffect, useState } from "react";
import { followPreStart, noPreStart, preStartShown, type PreStartState } from "../../core/ride/preStartRun";

export interface Countdown {
  seconds: number;
  nextLabel: string | null;
}

/**
 * The large count-down before an interval: starts when the input turns positive while none runs,
 * then runs locally, one second at a time, to its end; only an input that counts lower than it
 * shows puts it on that input's second (core/ride/preStartRun.ts).
 */
export function usePreStartCountdown(
  seconds: number | null | undefined,
  nextLabel: string | null | undefined,
): Countdown | null {
  const [state, setState] = useState<PreStartState>(noPreStart);
  const [now, setNow] = useState(Date.now);
  useEffect(() => {
    const at = Date.now();
    setState((current) => followPreStart(current, seconds, nextLabel, at));
    setNow(at);
  }, [seconds, nextLabel]);
  const run = state.run;
  const shown = run ? preStartShown(run, now) : 0;
  useEffect(() => {
    if (!run) return;
    // Each second of the run, on the run's own phase (it starts as the run does).
    const id = setInterval(() => {
      const at = Date.now();
      setNow(at);
      if (preStartShown(run, at) <= 0) clearInterval(id);
    }, 1000);
    return () => clearInterval(id);
  }, [run]);
  return run && shown > 0 ? { seconds: shown, nextLabel: run.nextLabel } : null;
}
