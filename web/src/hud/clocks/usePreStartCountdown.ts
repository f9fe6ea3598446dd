import { useEffect, useState } from "react";
import { useEverySecond } from "./useEverySecond";

export interface Countdown {
  seconds: number;
  nextLabel: string | null;
}

/**
 * The large count-down before an interval: starts when the input turns positive while none runs,
 * then runs locally, one second at a time, to its end whatever the input does meanwhile.
 */
export function usePreStartCountdown(
  seconds: number | null | undefined,
  nextLabel: string | null | undefined,
): Countdown | null {
  const [countdown, setCountdown] = useState<Countdown | null>(null);
  useEffect(() => {
    if (seconds == null || !(seconds > 0)) return;
    setCountdown((current) => current ?? { seconds, nextLabel: nextLabel ?? null });
  }, [seconds, nextLabel]);
  useEverySecond(countdown !== null, () => {
    setCountdown((current) => (current && current.seconds - 1 > 0 ? { ...current, seconds: current.seconds - 1 } : null));
  });
  return countdown;
}
