// The settings page's update state: checks at start, on window focus and on "recheck-update",
// each status applied by the holding rule, and the install button's action.
import { listen, type UnlistenFn } from "../bridge";
import { RECHECK_UPDATE } from "../events";
import { onWindowFocus } from "../platform/windowFocus";
import { checkForUpdate, hostUpdater, type UpdaterDeps } from "./checkForUpdate";
import { applyUpdateStatus, initialUpdateView, type UpdateReport, type UpdateView } from "./updateStatus";

export interface UpdateFlow {
  state(): UpdateView;
  subscribe(listener: (view: UpdateView) => void): UnlistenFn;
  /** Runs one check; checks may overlap, each reports its own statuses. */
  check(): Promise<void>;
  /** Calls the remembered install action, if an update was offered. */
  install(): Promise<void>;
  /** Checks on every focus gain of the window and every "recheck-update"; returns the remover. */
  attachTriggers(): UnlistenFn;
}

export function createUpdateFlow(updater: UpdaterDeps = hostUpdater): UpdateFlow {
  let view = initialUpdateView;
  const listeners = new Set<(view: UpdateView) => void>();

  const report = (r: UpdateReport) => {
    const next = applyUpdateStatus(view, r);
    if (next === view) return;
    view = next;
    for (const l of [...listeners]) l(view);
  };
  const check = () => checkForUpdate(report, updater);

  return {
    state: () => view,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    check,
    install: async () => {
      await view.installAction?.();
    },
    attachTriggers() {
      const removers = [
        onWindowFocus((focused) => {
          if (focused) void check();
        }),
        listen(RECHECK_UPDATE, () => void check()),
      ];
      return () => removers.forEach((remove) => remove());
    },
  };
}
