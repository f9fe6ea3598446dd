// The host's updater: a signed release feed, checked and installed by the host.
import { invoke } from "../bridge";
import { COMMANDS } from "../contract";

export interface AvailableUpdate {
  version: string;
  currentVersion?: string | null;
  date?: string | null;
  body?: string | null;
}

/** The newer release, or null when the running version is current. */
export async function checkUpdate(): Promise<AvailableUpdate | null> {
  return (await invoke(COMMANDS.updaterCheck)) ?? null;
}

/** Downloads, verifies and installs the release found by the last check. */
export async function downloadAndInstallUpdate(): Promise<void> {
  await invoke(COMMANDS.updaterDownloadAndInstall);
}
