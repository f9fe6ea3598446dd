import type { ReactNode } from "react";

/** An opaque paper tile holding a column of children. */
export function Tile({ children, className = "" }: { children: ReactNode; className?: string }) {
  return (
    <div
      className={`relative flex flex-col items-start gap-3 rounded-3px py-3 px-4.5 bg-paper text-plum label-on-paper ${className}`}
    >
      {children}
    </div>
  );
}
