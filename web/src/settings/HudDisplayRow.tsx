import { useId } from "react";
import type { HudDisplayState } from "./hudDisplay";

const PRIMARY = "";

/**
 * The display the HUD covers: the primary display or one of the connected ones. A chosen
 * display that is not connected stays in the list, marked so; the HUD waits on the primary one.
 */
export function HudDisplayRow({ state, onPick }: { state: HudDisplayState; onPick: (name: string) => void }) {
  const labelId = useId();
  const away = state.chosen !== PRIMARY && !state.displays.includes(state.chosen);
  return (
    <div className="settings-row">
      <p id={labelId} className="row-text">
        Display
      </p>
      <select
        aria-labelledby={labelId}
        className="display-choice"
        value={state.chosen}
        onChange={(e) => onPick(e.target.value)}
      >
        <option value={PRIMARY}>Primary display</option>
        {state.displays.map((name) => (
          <option key={name} value={name}>
            {name}
          </option>
        ))}
        {away && (
          <option value={state.chosen} disabled>
            {state.chosen} (not connected)
          </option>
        )}
      </select>
    </div>
  );
}
