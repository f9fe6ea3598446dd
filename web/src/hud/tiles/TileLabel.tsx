import type { ReactNode } from "react";

/** A tile's caption, written in title case and shown upper case. */
export function TileLabel({ children }: { children: ReactNode }) {
  return (
    <span className="font-mono text-13 font-normal uppercase leading-none tracking-caption text-tile-label">
      {children}
    </span>
  );
}
