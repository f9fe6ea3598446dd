import { useId } from "react";
import { UNITS, type Units } from "../core/contract";
import { Section } from "./Section";
import "./riderChoices.css";

const NAMES: Record<Units, string> = { metric: "Metric", imperial: "Imperial" };

/** Distances and elevations in kilometres and metres or in miles and feet; the HUD follows at once. */
export function UnitsSection({ units, onPick }: { units: Units; onPick: (units: Units) => void }) {
  const labelId = useId();
  return (
    <Section caption="Units" className="rider-choice-section">
      <div className="settings-row">
        <p id={labelId} className="row-text">
          Units
        </p>
        <div role="radiogroup" aria-labelledby={labelId} className="size-choices">
          {UNITS.map((u) => (
            <button
              key={u}
              type="button"
              role="radio"
              aria-checked={u === units}
              className={u === units ? "size-choice size-choice-on" : "size-choice"}
              onClick={() => onPick(u)}
            >
              {NAMES[u]}
            </button>
          ))}
        </div>
      </div>
    </Section>
  );
}
