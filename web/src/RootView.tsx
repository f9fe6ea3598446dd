import { HudView } from "./hud/HudView";
import { SettingsView } from "./settings/SettingsView";

/** Both windows load this page; the path picks the view: "/hud" the HUD, anything else settings. */
export function RootView({ path }: { path: string }) {
  return path === "/hud" ? <HudView /> : <SettingsView />;
}
