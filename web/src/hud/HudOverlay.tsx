import type { ReactNode } from "react";
import type { Countdown } from "./clocks/usePreStartCountdown";

export interface HudClocks {
  /** Wall-clock ms of the HUD clock's latest tick. */
  now: number;
  rideElapsed: number;
  intervalElapsed: number;
  remaining: number | null;
  countdown: Countdown | null;
}

/** The layer of the groups above the graph band: the corners, the message feed, the count-down and the route map. */
export function HudOverlay({ children }: { children: ReactNode }) {
  return (
    <div data-testid="hud-overlay" className="fixed inset-0 z-50 pointer-events-none font-mono text-plum">
      {children}
    </div>
  );
}
