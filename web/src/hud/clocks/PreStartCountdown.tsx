import type { Countdown } from "./usePreStartCountdown";

/** The large seconds before an interval starts, each rushing out as the next arrives. */
export function PreStartCountdown({ countdown }: { countdown: Countdown | null }) {
  if (!countdown || countdown.seconds <= 0) return null;
  return (
    <div className="hud-zoom fixed inset-0 flex items-center justify-center pointer-events-none">
      {/* keyed by value: a new element per second, so the animation plays each time */}
      <span key={countdown.seconds} data-hud-drawn="countdown" className="font-display text-200 font-semibold leading-none text-paper rush-in">
        {countdown.seconds}
      </span>
      {countdown.nextLabel && (
        <span data-hud-drawn="countdown" className="absolute left-1/2 -translate-x-1/2 top-countdown-label whitespace-nowrap font-sans text-20 font-medium text-white-70">
          {countdown.nextLabel}
        </span>
      )}
    </div>
  );
}
