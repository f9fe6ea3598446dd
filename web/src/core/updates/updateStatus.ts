// What the settings page knows about application updates, and the rule for taking in a new status.

/** Installs the release found by a check, then relaunches; reports its own statuses. */
export type InstallAction = () => Promise<void>;

export type UpdateStatus =
  | { state: "checking" }
  | { state: "up-to-date" }
  | { state: "available"; version: string; install: InstallAction }
  | { state: "downloading" }
  | { state: "error"; message: string };

/** A status together with where it came from: a check, or the install action. */
export interface UpdateReport {
  from: "check" | "install";
  status: UpdateStatus;
}

export interface UpdateView {
  /** None until the first check reports. */
  status: UpdateStatus | null;
  /** The install action of the last "available" status; the update button calls it. */
  installAction: InstallAction | null;
}

/** The host's refusal to update an installation that shares its folder with other files. */
export const NOT_OWN_FOLDER_MESSAGE = "Orvane can only update itself in a folder of its own";

/**
 * The text an "error" status shows: "Update failed", except that a refusal the rider can act on
 * (moving Orvane into a folder of its own) is shown as it is.
 */
export function updateErrorText(message: string): string {
  return message.startsWith(NOT_OWN_FOLDER_MESSAGE) ? NOT_OWN_FOLDER_MESSAGE : "Update failed";
}

export const initialUpdateView: UpdateView = { status: null, installAction: null };

const HELD_STATES = new Set(["available", "downloading"]);
const DROPPED_WHILE_HELD = new Set(["checking", "error"]);

/**
 * A check's status replaces the current one, except that a background "checking" or check error
 * never hides a pending update, and nothing a check finds replaces an install in progress (its
 * "available" would offer the button again mid-install). The install action's statuses always
 * apply, so a failed install shows.
 */
export function applyUpdateStatus(view: UpdateView, report: UpdateReport): UpdateView {
  const { from, status } = report;
  const held = view.status !== null && HELD_STATES.has(view.status.state);
  if (from === "check" && held && DROPPED_WHILE_HELD.has(status.state)) return view;
  if (from === "check" && view.status?.state === "downloading") return view;
  return {
    status,
    installAction: status.state === "available" ? status.install : view.installAction,
  };
}
