import type { SignInFlow, SignInState } from "../core/session/signIn";
import { PastePanel } from "./PastePanel";

/** Sign-in under way in the browser: the waiting row, the paste field when offered, and "Cancel". */
export function WaitingPanel({ state, flow }: { state: SignInState; flow: SignInFlow }) {
  return (
    <>
      <div className="settings-row">
        <p className="row-text-regular">Complete sign-in in your browser</p>
      </div>
      {state.pasteOffered && (
        <PastePanel text={state.pasteText} onChange={flow.setPasteText} onSubmit={() => void flow.submitPastedLink()} />
      )}
      <button type="button" className="button button-secondary button-cancel" onClick={flow.cancel}>
        Cancel
      </button>
    </>
  );
}
