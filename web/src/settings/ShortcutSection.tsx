import { useEffect, useId, useState } from "react";
import { ErrorRow } from "./ErrorRow";
import { Section } from "./Section";
import { acceleratorOf } from "./shortcutKeys";
import type { HudShortcutChoice } from "./useHudShortcut";
import "./riderChoices.css";

/**
 * The key that hides the HUD for the rest of a ride and shows it again. "Change" waits for the
 * next key press (Escape cancels). Where the desktop holds no shortcut for Orvane, the command to
 * bind in its keyboard settings is shown instead; a key another program holds is said so.
 */
export function ShortcutSection({ shortcut }: { shortcut: HudShortcutChoice }) {
  const labelId = useId();
  const [waiting, setWaiting] = useState(false);
  const { state, refusal, choose } = shortcut;

  useEffect(() => {
    if (!waiting) return;
    const onKey = (event: KeyboardEvent) => {
      const accelerator = acceleratorOf(event);
      event.preventDefault();
      if (accelerator === null) return;
      setWaiting(false);
      if (accelerator !== "cancel") choose(accelerator);
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, [waiting, choose]);

  if (!state) return null;
  const none = state.mechanism === "none";
  return (
    <Section caption="Shortcut" className="rider-choice-section">
      <div className="settings-row">
        <p id={labelId} className="row-text">
          Show or hide the HUD
        </p>
        {!none && (
          <>
            <span className="shortcut-key" aria-labelledby={labelId}>
              {waiting ? "Press keys…" : state.label}
            </span>
            <button
              type="button"
              className={waiting ? "shortcut-change shortcut-change-waiting" : "shortcut-change"}
              onClick={() => setWaiting(!waiting)}
            >
              {waiting ? "Cancel" : "Change"}
            </button>
          </>
        )}
      </div>
      {state.mechanism === "xwayland" && (
        <div className="settings-row">
          <p className="hint-text">
            On this desktop the shortcut works while an older (X11) window is in front. To have it everywhere, bind this
            command to a key in the desktop's keyboard settings:{" "}
            <code className="shortcut-command">{state.command}</code>
          </p>
        </div>
      )}
      {none && (
        <div className="settings-row">
          <p className="hint-text">
            This desktop holds no shortcut for Orvane. Bind this command to a key in its keyboard settings:{" "}
            <code className="shortcut-command">{state.command}</code>
          </p>
        </div>
      )}
      {!none && state.state === "taken" && (
        <ErrorRow message={`${state.label} is held by another program. Choose another.`} />
      )}
      {refusal && <ErrorRow message={refusal} />}
    </Section>
  );
}
