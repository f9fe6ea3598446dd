import type { Countdown } from "./usePreStartCountdown";

/**
 * The large seconds before an interval starts, each rushing out as the next arrives; `still`, they
 * stand (the sample the rider arranges).
 */
export function PreStartCountdown({ countdown, still = false }: { countdown: Countdown; still?: boolean }) {
  return (
    <>
      <div className="countdown-digits">
        {/* keyed by value: a new element per second, so the animation plays each time */}
        <span
          key={countdown.seconds}
          className={`font-display text-200 font-semibold leading-none text-paper ${still ? "" : "rush-in"}`}
        >
          {countdown.seconds}
        </span>
      </div>
      {countdown.nextLabel && (
        <span className="absolute left-1/2 -translate-x-1/2 top-countdown-label whitespace-nowrap font-sans text-20 font-medium text-white-70">
          {countdown.nextLabel}
        </span>
      )}
    </>
  );
}
