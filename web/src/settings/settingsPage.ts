// Everything the settings page runs: the account, the sign-in flow and its roads, and the update
// checks. It lives as long as the page; mounting the view opens the listeners, unmounting closes them.
import type { UnlistenFn } from "../core/bridge";
import { stamp } from "../bench/stamps";
import { createRideEngine, defaultEngineDeps } from "../core/ride/engine";
import { onSessionRejected } from "../core/session/session";
import { createSignInFlow, type SignInFlow } from "../core/session/signIn";
import { createUpdateFlow, type UpdateFlow } from "../core/updates/updateFlow";
import { createAccountFlow, type AccountEngine, type AccountFlow } from "./accountFlow";

export interface SettingsPage {
  account: AccountFlow;
  signIn: SignInFlow;
  updates: UpdateFlow;
  /** Starts the page once (account, version, first check) and opens its listeners; returns their remover. */
  mount(): UnlistenFn;
}

/** The settings page's one engine; its update spacing counts from the page's load. A benchmark
 *  build's stamps mark each sample's hops (in any other build they do nothing). */
export const rideEngine = createRideEngine({ ...defaultEngineDeps, stamp });

const pageEngine: AccountEngine = {
  startEngine: () => rideEngine.startEngine(),
  stopEngine: () => rideEngine.stopEngine(),
};

export function createSettingsPage(engine: AccountEngine = pageEngine): SettingsPage {
  const account = createAccountFlow(engine);
  const signIn = createSignInFlow({ onSignedIn: account.reload });
  const updates = createUpdateFlow();
  let started = false;

  return {
    account,
    signIn,
    updates,
    mount() {
      if (!started) {
        started = true;
        void account.start();
        void updates.check();
      }
      const removers = [signIn.attachRoads(), updates.attachTriggers(), onSessionRejected(account.sessionRejected)];
      return () => removers.forEach((remove) => remove());
    },
  };
}
