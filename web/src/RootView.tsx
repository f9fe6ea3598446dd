import { BrowserHud } from "./browser/BrowserHud";
import { HudView } from "./hud/HudView";
import { SettingsView } from "./settings/SettingsView";

/**
 * Both windows load this page; the path picks the view: "/hud" the HUD, anything else settings.
 * In a browser the host's HUD server serves it at "/overlay" and "/overlay/<group>" only.
 */
export function RootView({ path, search = "" }: { path: string; search?: string }) {
  if (path === "/hud") return <HudView />;
  if (path === "/overlay" || path.startsWith("/overlay/")) return <BrowserHud path={path} search={search} />;
  return <SettingsView />;
}
