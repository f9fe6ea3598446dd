import type { SignInFlow, SignInState } from "../core/session/signIn";
import type { AccountState } from "./accountFlow";
import { ErrorRow } from "./ErrorRow";
import { Section } from "./Section";
import { SignedInRow } from "./SignedInRow";
import { SignInQuestion } from "./SignInQuestion";
import { WaitingPanel } from "./WaitingPanel";

interface AccountSectionProps {
  account: AccountState;
  signIn: SignInState;
  flow: SignInFlow;
  onSignOut: () => void;
}

/**
 * A sign-in to confirm, signed in, waiting for the browser, or signed out, in that order; then the
 * error, if any. While the account loads and no session is known yet, "Sign in" shows.
 */
export function AccountSection({ account, signIn, flow, onSignOut }: AccountSectionProps) {
  return (
    <Section caption="Account" className="account-section">
      <div className="settings-stack">
        {signIn.question !== null ? (
          <SignInQuestion question={signIn.question} onAnswer={(yes) => void flow.answerQuestion(yes)} />
        ) : account.email !== null ? (
          <SignedInRow email={account.email} onSignOut={onSignOut} />
        ) : signIn.waiting ? (
          <WaitingPanel state={signIn} flow={flow} />
        ) : (
          <button type="button" className="button button-primary button-large" onClick={() => void flow.startSignIn()}>
            Sign in
          </button>
        )}
        {account.signOutError !== null && <ErrorRow message={account.signOutError} />}
        {signIn.error !== null && <ErrorRow message={signIn.error} />}
      </div>
    </Section>
  );
}
