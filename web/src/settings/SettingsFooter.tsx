import type { UpdateStatus } from "../core/updates/updateStatus";
import { UpdateAction } from "./UpdateAction";

interface SettingsFooterProps {
  update: UpdateStatus | null;
  onInstall: () => void;
  /** The version line's text: empty while loading or when the version is unknown. */
  versionText: string;
  onQuit: () => void;
}

/** The update action, when there is one, above the version line and "Quit Orvane". */
export function SettingsFooter({ update, onInstall, versionText, onQuit }: SettingsFooterProps) {
  return (
    <footer className="settings-footer">
      <UpdateAction update={update} onInstall={onInstall} />
      <div className="footer-line">
        <p className="settings-version" data-testid="version">
          {versionText}
        </p>
        <button type="button" className="text-button" onClick={onQuit}>
          Quit Orvane
        </button>
      </div>
    </footer>
  );
}
