// The HUD in a browser as the settings window shows it (the host's `browser_source` answer), and
// the links it hands out: the whole HUD, or one group alone, with the token while other devices
// may look.
import { COMMANDS, HUD_GROUP_NAMES, type BrowserSourceState } from "../../core/contract";

export type { BrowserSourceState };

export const BROWSER_SOURCE_COMMAND = COMMANDS.browserSource;
export const CHOOSE_BROWSER_SOURCE_COMMAND = COMMANDS.chooseBrowserSource;
export const NEW_BROWSER_SOURCE_LINK_COMMAND = COMMANDS.newBrowserSourceLink;

export const DEFAULT_PORT = 8740;
export const OVERLAY_GROUPS = HUD_GROUP_NAMES;

/** Before the host has answered: off, on the default port. */
export const BROWSER_SOURCE_OFF: BrowserSourceState = {
  enabled: false,
  port: DEFAULT_PORT,
  lan: false,
  listening: false,
  error: null,
  localUrl: `http://127.0.0.1:${DEFAULT_PORT}`,
  lanUrl: null,
  token: null,
};

const text = (v: unknown) => (typeof v === "string" ? v : null);

/** The host's answer, checked; null when it is not one. */
export function readBrowserSourceState(answer: unknown): BrowserSourceState | null {
  if (answer === null || typeof answer !== "object") return null;
  const a = answer as Record<string, unknown>;
  if (typeof a.enabled !== "boolean" || typeof a.lan !== "boolean" || typeof a.listening !== "boolean") return null;
  if (typeof a.port !== "number" || !Number.isInteger(a.port) || typeof a.localUrl !== "string") return null;
  return {
    enabled: a.enabled,
    port: a.port,
    lan: a.lan,
    listening: a.listening,
    error: text(a.error),
    localUrl: a.localUrl,
    lanUrl: text(a.lanUrl),
    token: text(a.token),
  };
}

/** A link of the HUD's page at `base` ("http://host:port"): the whole HUD, or `group` alone. */
export function overlayLink(base: string, token: string | null, group: string | null = null): string {
  const path = group ? `/overlay/${group}` : "/overlay";
  return token ? `${base}${path}?token=${encodeURIComponent(token)}` : `${base}${path}`;
}

/** A port as the rider typed it: a whole number from 1 to 65535, or null. */
export function readPort(typed: string): number | null {
  if (!/^\d{1,5}$/.test(typed.trim())) return null;
  const port = Number(typed.trim());
  return port >= 1 && port <= 65535 ? port : null;
}
