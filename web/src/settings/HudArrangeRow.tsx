import { useId } from "react";
import { invoke } from "../core/bridge";
import { COMMANDS } from "../core/contract";

/** Arrange mode from the settings window: the HUD shows, and the rider drags its groups. */
export function HudArrangeRow() {
  const labelId = useId();
  return (
    <div className="settings-row">
      <p id={labelId} className="row-text">
        Places of the groups
      </p>
      <button
        type="button"
        aria-describedby={labelId}
        className="arrange-choice"
        onClick={() => void invoke(COMMANDS.arrangeHud, { arranging: true }).catch(() => {})}
      >
        Arrange…
      </button>
    </div>
  );
}
