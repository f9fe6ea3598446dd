/** Said while no tray on the desktop shows the icon: this window is the way back. */
export function NoTrayNotice() {
  return (
    <p className="settings-row no-tray-notice" role="status">
      Your desktop shows no tray icons: use this window, or the application menu, to come back here
    </p>
  );
}
