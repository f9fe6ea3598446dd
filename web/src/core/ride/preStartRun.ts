// The large count-down before a ride (or an interval) starts, as a small state machine that the
// HUD draws and the interval cues follow alike. It starts with the first positive count-down of a
// sample while none runs and then counts one second at a time on its own, so that repeated or
// irregular snapshots do not make it stutter; a sample that counts lower than it shows (the LAN
// feed taking over from the service's older relay, or a sample arriving at its second) puts it
// on the sample's second. At zero it ends and may start again.

export interface PreStartRun {
  startedAt: number;
  seconds: number;
  nextLabel: string | null;
}

export interface PreStartState {
  run: PreStartRun | null;
  /** The last count-down the samples carried, so that only a change of it counts. */
  lastInput: string | null;
}

export const noPreStart: PreStartState = { run: null, lastInput: null };

/** The seconds the run shows at `now`; 0 or less once it is over. */
export function preStartShown(run: PreStartRun, now: number): number {
  return run.seconds - Math.floor((now - run.startedAt) / 1000);
}

/** When the run reaches zero. */
export const preStartEnd = (run: PreStartRun) => run.startedAt + run.seconds * 1000;

export function followPreStart(
  state: PreStartState,
  seconds: number | null | undefined,
  nextLabel: string | null | undefined,
  now: number,
): PreStartState {
  const positive = seconds != null && seconds > 0 ? seconds : null;
  const input = positive !== null ? `${positive}:${nextLabel ?? ""}` : null;
  if (input === state.lastInput) return state;
  const running = state.run !== null && preStartShown(state.run, now) > 0 ? state.run : null;
  const fresh = positive !== null ? { startedAt: now, seconds: positive, nextLabel: nextLabel ?? null } : null;
  const run = fresh && (!running || positive! < preStartShown(running, now)) ? fresh : running;
  return { run, lastInput: input };
}
