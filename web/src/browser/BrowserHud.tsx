import { HudScreen } from "../hud/HudScreen";
import { GROUPS_ALONE } from "./groupsAlone";
import { OverlayGroup } from "./OverlayGroup";
import { feedUrl, readOverlayRoute } from "./overlayRoute";
import { useOverlayFeed } from "./useOverlayFeed";

/**
 * The HUD in a browser (streaming software's browser source, a tablet): drawn from the host's
 * live feed alone, with no bridge. It shows what the HUD window shows, while the HUD shows.
 */
export function BrowserHud({ path, search }: { path: string; search: string }) {
  const feed = useOverlayFeed(feedUrl(search));
  const route = readOverlayRoute(path);
  const alone = route?.group ? GROUPS_ALONE[route.group] : undefined;
  if (!route || !feed.shown) return <div data-view="overlay" data-shown="false" />;
  if (alone && route.group)
    return <OverlayGroup name={route.group} alone={alone} state={feed.hud} visibility={feed.visibility} size={feed.size} units={feed.units} />;
  return <HudScreen state={feed.hud} visibility={feed.visibility} size={feed.size} units={feed.units} />;
}
