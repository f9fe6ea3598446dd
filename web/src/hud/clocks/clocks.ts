// The HUD's clocks as plain state machines: fed by samples, advanced by a once-a-second tick.

/** Seconds counting up (ride time, interval time). */
export interface ElapsedClock {
  sampled: boolean;
  base: number;
  /** Wall-clock ms of the last sample. */
  baseTime: number;
  shown: number;
}

export const idleElapsedClock: ElapsedClock = { sampled: false, base: 0, baseTime: 0, shown: 0 };

/**
 * A drop of more than 5 s is a new start; a gain of more than 3 s shows at once; anything else
 * only moves the base, so the shown value never steps back.
 */
export function sampleElapsed(clock: ElapsedClock, v: number, now: number): ElapsedClock {
  if (!clock.sampled || v < clock.shown - 5) return { sampled: true, base: v, baseTime: now, shown: v };
  return { sampled: true, base: v, baseTime: now, shown: v > clock.shown + 3 ? v : clock.shown };
}

export function tickElapsed(clock: ElapsedClock, now: number): ElapsedClock {
  if (!clock.sampled) return clock;
  const estimate = clock.base + (now - clock.baseTime) / 1000;
  const shown = Math.max(clock.shown, Math.floor(estimate));
  return shown === clock.shown ? clock : { ...clock, shown };
}

/** Seconds counting down to the end of the interval; no value before the first sample. */
export interface RemainingClock {
  base: number;
  baseTime: number;
  shown: number | null;
}

export const idleRemainingClock: RemainingClock = { base: 0, baseTime: 0, shown: null };

/** Only a rise of more than 5 s resets the display; otherwise it waits for the tick. */
export function sampleRemaining(clock: RemainingClock, v: number, now: number): RemainingClock {
  if (clock.shown === null || v > clock.shown + 5) return { base: v, baseTime: now, shown: v };
  return { base: v, baseTime: now, shown: clock.shown };
}

export function tickRemaining(clock: RemainingClock, now: number): RemainingClock {
  if (clock.shown === null) return clock;
  const estimate = clock.base - (now - clock.baseTime) / 1000;
  const shown = Math.max(Math.min(clock.shown, Math.ceil(estimate)), 0);
  return shown === clock.shown ? clock : { ...clock, shown };
}
