import type { ReactNode } from "react";

/** A captioned block of the settings page. */
export function Section({ caption, className, children }: { caption: string; className: string; children: ReactNode }) {
  return (
    <section className={className}>
      <h2 className="settings-caption">{caption}</h2>
      {children}
    </section>
  );
}
