// Which HUD a page opened in a browser draws: "/overlay" the whole HUD, "/overlay/<group>" one of
// the contract's groups alone. The link's token, when it has one, goes on to the feed.
import { HUD_GROUP_NAMES } from "../core/contract";

export interface OverlayRoute {
  /** The group drawn alone, or null for the whole HUD. */
  group: string | null;
}

export function readOverlayRoute(path: string): OverlayRoute | null {
  if (path === "/overlay") return { group: null };
  const group = path.startsWith("/overlay/") ? path.slice("/overlay/".length) : null;
  return group !== null && HUD_GROUP_NAMES.includes(group) ? { group } : null;
}

/** The address of the live feed for a page whose query is `search`. */
export function feedUrl(search: string): string {
  const token = new URLSearchParams(search).get("token");
  return token ? `/feed?token=${encodeURIComponent(token)}` : "/feed";
}
