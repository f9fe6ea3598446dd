/** The heads-up display of the live ride. */
export function HudView() {
  return <div data-view="hud" />;
}
