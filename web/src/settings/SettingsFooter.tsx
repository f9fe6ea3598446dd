import type { UpdateStatus } from "../core/updates/updateStatus";
import { UpdateAction } from "./UpdateAction";

interface SettingsFooterProps {
  update: UpdateStatus | null;
  onInstall: () => void;
  /** The version line's text: empty while loading or when the version is unknown. */
  versionText: string;
}

/** The update action, when there is one, above the version line. */
export function SettingsFooter({ update, onInstall, versionText }: SettingsFooterProps) {
  return (
    <footer className="settings-footer">
      <UpdateAction update={update} onInstall={onInstall} />
      <p className="settings-version" data-testid="version">
        {versionText}
      </p>
    </footer>
  );
}
