import type { ReactNode } from "react";

/** The layer of the groups above the graph band: the corners, the message feed, the count-down and the route map. */
export function HudOverlay({ children }: { children: ReactNode }) {
  return (
    <div data-testid="hud-overlay" className="fixed inset-0 z-50 pointer-events-none font-mono text-plum">
      {children}
    </div>
  );
}
