/** The settings window: sign-in, start at login, updates. */
export function SettingsView() {
  return <main data-view="settings">Orvane</main>;
}
