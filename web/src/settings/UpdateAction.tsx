import { updateErrorText, type UpdateStatus } from "../core/updates/updateStatus";
import { ErrorRow } from "./ErrorRow";

interface UpdateActionProps {
  update: UpdateStatus | null;
  onInstall: () => void;
}

/** What the update status puts above the version: the install button, progress or the failure. */
export function UpdateAction({ update, onInstall }: UpdateActionProps) {
  switch (update?.state) {
    case "available":
      return (
        <button type="button" className="button button-primary button-large" onClick={onInstall}>
          Update and restart
        </button>
      );
    case "downloading":
      return <p className="hint-text">Downloading update</p>;
    case "error":
      return <ErrorRow message={updateErrorText(update.message)} />;
    default:
      return null;
  }
}
