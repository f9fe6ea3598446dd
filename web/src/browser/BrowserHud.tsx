import { HudScreen } from "../hud/HudScreen";
import { OverlayGroup } from "./OverlayGroup";
import { feedUrl, readOverlayRoute } from "./overlayRoute";
import { overlayPlaces } from "./overlayState";
import { useOverlayFeed } from "./useOverlayFeed";

/**
 * The HUD in a browser (streaming software's browser source, a tablet): drawn from the host's
 * live feed alone, with no bridge. It shows what the HUD window shows, where the rider arranged it,
 * while the HUD shows.
 */
export function BrowserHud({ path, search }: { path: string; search: string }) {
  const feed = useOverlayFeed(feedUrl(search));
  const route = readOverlayRoute(path);
  if (!route || !feed.shown) return <div data-view="overlay" data-shown="false" />;
  if (route.group)
    return (
      <OverlayGroup
        group={route.group}
        state={feed.hud}
        visibility={feed.visibility}
        size={feed.size}
        units={feed.units}
      />
    );
  return (
    <HudScreen
      state={feed.hud}
      visibility={feed.visibility}
      size={feed.size}
      units={feed.units}
      places={overlayPlaces(feed)}
    />
  );
}
