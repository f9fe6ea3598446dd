import type { SignInQuestion as Question } from "../core/session/signIn";

/**
 * A sign-in that arrived while none was waiting (a link any page could have opened): the account
 * it would sign into, and the rider's choice side by side. "Cancel" has the focus, so a stray key
 * press signs nobody in.
 */
export function SignInQuestion({ question, onAnswer }: { question: Question; onAnswer: (signIn: boolean) => void }) {
  return (
    <div className="settings-stack" role="alertdialog" aria-labelledby="sign-in-question">
      <p id="sign-in-question" className="row-text-regular sign-in-question">
        {question.email ? `Sign in as ${question.email}?` : "Sign in with this link?"}
      </p>
      <div className="sign-in-answers">
        <button
          type="button"
          className="button button-secondary button-answer"
          autoFocus
          onClick={() => onAnswer(false)}
        >
          Cancel
        </button>
        <button type="button" className="button button-primary button-answer" onClick={() => onAnswer(true)}>
          Sign in
        </button>
      </div>
    </div>
  );
}
