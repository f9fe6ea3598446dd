import type { ReactNode } from "react";

/** A unit beside its value, in the caption colour, trimmed to cap height. */
export function UnitText({ children }: { children: ReactNode }) {
  return (
    <span className="font-mono text-14 uppercase leading-none tracking-caption text-tile-label trim-cap">
      {children}
    </span>
  );
}
