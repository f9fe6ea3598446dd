import { useId, type ReactNode } from "react";
import { HUD_SIZES, type HudSize } from "../hud/layout/hudSize";
import { Section } from "./Section";

/** The HUD's size: four choices, for riders further from the screen; `children` are the section's other rows. */
export function HudSizeSection({
  size,
  onPick,
  children,
}: {
  size: HudSize;
  onPick: (size: HudSize) => void;
  children?: ReactNode;
}) {
  const labelId = useId();
  return (
    <Section caption="HUD" className="hud-size-section">
      <div className="settings-row">
        <p id={labelId} className="row-text">
          Size
        </p>
        <div role="radiogroup" aria-labelledby={labelId} className="size-choices">
          {HUD_SIZES.map((s) => (
            <button
              key={s}
              type="button"
              role="radio"
              aria-checked={s === size}
              className={s === size ? "size-choice size-choice-on" : "size-choice"}
              onClick={() => onPick(s)}
            >
              {s} %
            </button>
          ))}
        </div>
      </div>
      {children}
    </Section>
  );
}
