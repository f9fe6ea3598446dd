/** Shown over the HUD when the session has been lost. */
export function SignedOutNotice() {
  return (
    <div className="hud-zoom fixed inset-0 z-60 flex items-center justify-center pointer-events-none">
      <div
        role="status"
        data-hud-notice=""
        className="rounded-3px py-3 px-4.5 bg-tile-dark inset-ring-hair font-sans label-on-dark"
      >
        <div className="flex items-center gap-2">
          <span className="size-1.5 rounded-1px bg-rust" />
          <span className="text-17 font-medium leading-tight text-white">Signed out</span>
        </div>
        <p className="mt-1 text-15 font-normal leading-tight text-white-70">Open Orvane settings to sign in again</p>
      </div>
    </div>
  );
}
