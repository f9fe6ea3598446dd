import type { KeyboardEvent } from "react";

interface PastePanelProps {
  text: string;
  onChange: (text: string) => void;
  onSubmit: () => void;
}

/** The field for pasting the sign-in link when the browser cannot hand the tokens back itself. */
export function PastePanel({ text, onChange, onSubmit }: PastePanelProps) {
  const empty = text.trim() === "";
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "Enter") onSubmit();
  };
  return (
    <div className="paste-panel">
      <p className="hint-text">Didn’t come back to the app? On the browser page, tap “Copy link” and paste it here:</p>
      <div className="paste-row">
        <input
          type="text"
          className="paste-field"
          aria-label="Sign-in link"
          placeholder="orvane://auth/callback?…"
          value={text}
          onChange={(event) => onChange(event.target.value)}
          onKeyDown={onKeyDown}
          spellCheck={false}
          autoCapitalize="off"
          autoCorrect="off"
          autoComplete="off"
        />
        <button type="button" className="button button-primary button-paste" disabled={empty} onClick={onSubmit}>
          Sign in
        </button>
      </div>
    </div>
  );
}
