// Facts about the running application and what it can do with the desktop.
import { invoke } from "../bridge";
import { COMMANDS } from "../contract";

export interface ServiceUrls {
  /** Origin of the service's API, no trailing slash. */
  apiBaseUrl: string;
  /** Origin of the service's web site, no trailing slash. */
  webBaseUrl: string;
}

export function appVersion(): Promise<string> {
  return invoke(COMMANDS.appVersion);
}

let serviceUrlsOnce: Promise<ServiceUrls> | null = null;

/** The service's base URLs, asked of the host once per page (a failed answer is asked again). */
export function serviceUrls(): Promise<ServiceUrls> {
  if (!serviceUrlsOnce) {
    serviceUrlsOnce = invoke(COMMANDS.appServiceUrls);
    serviceUrlsOnce.catch(() => (serviceUrlsOnce = null));
  }
  return serviceUrlsOnce;
}

/** Forgets the cached base URLs; for tests that change them. */
export function resetServiceUrls(): void {
  serviceUrlsOnce = null;
}

/** Opens an HTTPS address in the user's default browser. */
export async function openUrl(url: string): Promise<void> {
  await invoke(COMMANDS.openerOpenUrl, { url });
}

/** Restarts the application; does not come back when it works. */
export async function relaunch(): Promise<void> {
  await invoke(COMMANDS.processRelaunch);
}
