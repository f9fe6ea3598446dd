/** A row with a small rust square and the message. */
export function ErrorRow({ message }: { message: string }) {
  return (
    <div className="settings-row" role="alert">
      <span className="error-square" />
      <p className="error-message">{message}</p>
    </div>
  );
}
