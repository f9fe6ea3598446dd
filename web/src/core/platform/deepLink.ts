// Links of the application's URL scheme: those it was started with (handed over once), and the
// global entry point through which the host hands over a later launch's link.
import { invoke, type UnlistenFn } from "../bridge";
import { COMMANDS } from "../contract";

declare global {
  interface Window {
    __handleDeepLink?: (url: string) => void;
  }
}

/** The links the application was started with, if any; the host hands them over once. */
export async function currentDeepLinks(): Promise<string[]> {
  const urls = await invoke(COMMANDS.deepLinkGetCurrent);
  return Array.isArray(urls) ? urls.filter((u): u is string => typeof u === "string") : [];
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
