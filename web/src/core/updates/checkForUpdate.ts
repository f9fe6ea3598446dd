// One update check and the install action it offers, on the host's updater and relaunch.
import { errorText } from "../errorText";
import { relaunch } from "../platform/app";
import { checkUpdate, downloadAndInstallUpdate, type AvailableUpdate } from "../platform/updater";
import type { InstallAction, UpdateReport } from "./updateStatus";

export interface UpdaterDeps {
  check(): Promise<AvailableUpdate | null>;
  downloadAndInstall(): Promise<void>;
  relaunch(): Promise<void>;
}

export const hostUpdater: UpdaterDeps = { check: checkUpdate, downloadAndInstall: downloadAndInstallUpdate, relaunch };

/** Relaunch attempts after an install, and the pause between them. */
export const RELAUNCH_ATTEMPTS = 5;
export const RELAUNCH_RETRY_MS = 400;

/**
 * Restarts into the installed update. The host may still be finishing the install when its answer
 * arrives and refuse the first relaunch, so a refusal is tried again a few times.
 */
async function relaunchAfterInstall(updater: UpdaterDeps): Promise<void> {
  for (let attempt = 1; ; attempt++) {
    try {
      return await updater.relaunch();
    } catch (error) {
      if (attempt >= RELAUNCH_ATTEMPTS) throw error;
      await new Promise((resolve) => setTimeout(resolve, RELAUNCH_RETRY_MS));
    }
  }
}

/** Downloads and installs the update the last check found, then restarts into it. */
function installAction(report: (r: UpdateReport) => void, updater: UpdaterDeps): InstallAction {
  return async () => {
    report({ from: "install", status: { state: "downloading" } });
    try {
      await updater.downloadAndInstall();
      await relaunchAfterInstall(updater);
    } catch (error) {
      report({ from: "install", status: { state: "error", message: errorText(error) } });
    }
  };
}

/** Runs one check, reporting "checking" and then what it found or why it failed. */
export async function checkForUpdate(
  report: (r: UpdateReport) => void,
  updater: UpdaterDeps = hostUpdater,
): Promise<void> {
  report({ from: "check", status: { state: "checking" } });
  let update: AvailableUpdate | null;
  try {
    update = await updater.check();
  } catch (error) {
    report({ from: "check", status: { state: "error", message: errorText(error) } });
    return;
  }
  if (!update) {
    report({ from: "check", status: { state: "up-to-date" } });
    return;
  }
  report({
    from: "check",
    status: { state: "available", version: update.version, install: installAction(report, updater) },
  });
}
