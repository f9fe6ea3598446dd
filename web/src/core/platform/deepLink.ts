// Links of the application's URL scheme: those it was opened with, those opened while it runs,
// and the global entry point through which the host hands over a second launch's link.
import { invoke, listen, type UnlistenFn } from "../bridge";
import { COMMANDS, type EventName } from "../contract";

declare global {
  interface Window {
    __handleDeepLink?: (url: string) => void;
  }
}

/** The links the application was opened with, if any. */
export async function currentDeepLinks(): Promise<string[]> {
  const urls = await invoke(COMMANDS.deepLinkGetCurrent);
  return Array.isArray(urls) ? urls.filter((u): u is string => typeof u === "string") : [];
}

/** Calls `handler` with each list of links the system opens while the application runs. */
export function onDeepLinks(handler: (urls: string[]) => void): UnlistenFn {
  // Not a contract event: the host never sends it (docs/bridge.md, "Known inconsistencies").
  return listen("orvane://deep-link" as EventName<"wsMessage">, ({ payload }) => {
    if (Array.isArray(payload)) handler(payload.filter((u): u is string => typeof u === "string"));
  });
}

/** Installs `window.__handleDeepLink`; the returned function removes it again. */
export function installDeepLinkHandler(handler: (url: string) => void): UnlistenFn {
  const entry = (url: string) => {
    if (typeof url === "string") handler(url);
  };
  window.__handleDeepLink = entry;
  return () => {
    if (window.__handleDeepLink === entry) delete window.__handleDeepLink;
  };
}
