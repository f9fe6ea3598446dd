/** The signed-in account: its e-mail, cut to one line, and "Sign out". */
export function SignedInRow({ email, onSignOut }: { email: string; onSignOut: () => void }) {
  return (
    <div className="settings-row">
      <p className="row-text account-email" title={email}>
        {email}
      </p>
      <button type="button" className="text-button" onClick={onSignOut}>
        Sign out
      </button>
    </div>
  );
}
