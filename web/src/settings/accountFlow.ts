// The account part of the settings page: the stored session's e-mail, the engine that runs while
// signed in, the start-at-login flag and the application's version.
import type { UnlistenFn } from "../core/bridge";
import { appVersion } from "../core/platform/app";
import { errorText } from "../core/errorText";
import { clearSession, loadSession } from "../core/session/session";
import { signOut } from "../core/session/signIn";
import { readAutostart, toggleAutostart } from "../core/platform/autostart";

export interface AccountState {
  /** The signed-in account's e-mail (empty when the service gave none); null when signed out. */
  email: string | null;
  /** True until the first load of the account (and the start-at-login flag) has finished. */
  loading: boolean;
  /** Start at login, as last read from or set through the platform. */
  autostart: boolean;
  /** The running application's version; null until read or when it cannot be read. */
  version: string | null;
  /** Why the stored tokens could not be removed; the removal is retried until it works. */
  signOutError: string | null;
}

/** Delay before a failed removal of the stored tokens is tried again. */
export const SIGN_OUT_RETRY_MS = 5000;
export const SIGN_OUT_FAILED = "Sign-out failed: the sign-in is still stored. Trying again\u2026 ";

export interface AccountEngine {
  startEngine(): void;
  stopEngine(): void;
}

export interface AccountFlow {
  state(): AccountState;
  subscribe(listener: (state: AccountState) => void): UnlistenFn;
  /** Reads the version and loads the account. */
  start(): Promise<void>;
  /** Loads the account again: e-mail, engine when a token is stored, start-at-login flag. */
  reload(): Promise<void>;
  signOut(): Promise<void>;
  /** The session ended without the user (its refresh token was rejected): show "Sign in". */
  sessionRejected(): void;
  toggleAutostart(): Promise<void>;
}

export function createAccountFlow(engine: AccountEngine): AccountFlow {
  let current: AccountState = { email: null, loading: true, autostart: false, version: null, signOutError: null };
  const listeners = new Set<(state: AccountState) => void>();
  // The account the engine runs for (empty when the service gave no e-mail); null while stopped.
  let engineAccount: string | null = null;
  const update = (patch: Partial<AccountState>) => {
    current = { ...current, ...patch };
    for (const l of [...listeners]) l(current);
  };

  let signOutRetry: ReturnType<typeof setTimeout> | null = null;
  function cancelSignOutRetry(): void {
    if (signOutRetry !== null) clearTimeout(signOutRetry);
    signOutRetry = null;
  }

  /** Removes the stored tokens; the account shows until they are gone, and a failure retries. */
  async function removeSession(remove: () => Promise<void>): Promise<void> {
    cancelSignOutRetry();
    try {
      await remove();
      update({ email: null, signOutError: null });
    } catch (error) {
      update({ signOutError: SIGN_OUT_FAILED + `(${errorText(error)})` });
      signOutRetry = setTimeout(() => void removeSession(clearSession), SIGN_OUT_RETRY_MS);
    }
  }

  async function loadAccount(): Promise<void> {
    cancelSignOutRetry();
    update({ signOutError: null });
    try {
      const session = await loadSession();
      const email = session.accessToken ? (session.email ?? "") : null;
      update({ email });
      // A repeated sign-in of the account the engine already serves must not cut its ride short.
      if (email !== null && email !== engineAccount) {
        engine.startEngine();
        engineAccount = email;
      }
    } catch {
      // An unreadable session leaves the view signed out.
    }
    const autostart = await readAutostart();
    if (autostart !== null) update({ autostart });
  }

  async function readVersion(): Promise<void> {
    try {
      const version = await appVersion();
      if (typeof version === "string" && version) update({ version });
    } catch {
      // The version line stays empty.
    }
  }

  return {
    state: () => current,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    async start() {
      await Promise.all([readVersion(), loadAccount().finally(() => update({ loading: false }))]);
    },
    reload: loadAccount,
    signOut: () =>
      removeSession(() =>
        signOut(() => {
          engine.stopEngine();
          engineAccount = null;
        }),
      ),
    sessionRejected: () => update({ email: null }),
    async toggleAutostart() {
      update({ autostart: await toggleAutostart(current.autostart) });
    },
  };
}
