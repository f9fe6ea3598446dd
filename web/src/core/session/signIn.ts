// Sign-in and sign-out as the settings view drives them. Tokens come back by four roads that
// stay open whether or not the view is waiting: the loopback receiver's "oauth-tokens", the
// deep-link notification, the host's `__handleDeepLink` and a link pasted by the user.
import { invoke, listen, type UnlistenFn } from "../bridge";
import { errorText } from "../errorText";
import { AUTH_RESTORED, HUD_WINDOW, OAUTH_TOKENS, sendQuietly } from "../events";
import { openUrl, serviceUrls } from "../platform/app";
import { installDeepLinkHandler, onDeepLinks } from "../platform/deepLink";
import { getGoogleAuthUrl } from "./api";
import { isCallbackUrl, parseCallbackLink } from "./callbackLink";
import { clearSession, emailFromService, saveSession } from "./session";
import { COMMANDS } from "../contract";

export const NOT_A_CALLBACK_LINK =
  "That doesn't look like the sign-in link. Use the \u201cCopy link\u201d button on the browser page.";
export const WAITLIST_MESSAGE = "You're on the waitlist.";
export const AUTH_ERROR_PREFIX = "Auth error: ";
export const ACCOUNT_UNCONFIRMED = "Signed in, but the service did not confirm the account in time.";

export interface SignInState {
  /** The browser was opened; the view shows "Complete sign-in in your browser". */
  waiting: boolean;
  /** The field for pasting the callback link is offered (no loopback receiver). */
  pasteOffered: boolean;
  pasteText: string;
  error: string | null;
}

export interface SignInFlow {
  state(): SignInState;
  subscribe(listener: (state: SignInState) => void): UnlistenFn;
  startSignIn(): Promise<void>;
  /** Leaves the waiting state; tokens that still arrive complete the sign-in. */
  cancel(): void;
  setPasteText(text: string): void;
  submitPastedLink(): Promise<void>;
  handleCallbackUrl(url: string): Promise<void>;
  completeSignIn(accessToken: string, refreshToken: string, emailHint?: string | null): Promise<void>;
  /** Listens on the loopback, deep-link and second-launch roads; returns their remover. */
  attachRoads(): UnlistenFn;
}

export interface SignInDeps {
  /** Reloads the account after a session was stored (e-mail, engine, start at login). */
  onSignedIn(): void | Promise<void>;
}

const initialState: SignInState = { waiting: false, pasteOffered: false, pasteText: "", error: null };

export function createSignInFlow(deps: SignInDeps): SignInFlow {
  let current = initialState;
  const listeners = new Set<(state: SignInState) => void>();
  const update = (patch: Partial<SignInState>) => {
    current = { ...current, ...patch };
    for (const l of [...listeners]) l(current);
  };

  async function loopbackPort(): Promise<number | null> {
    try {
      const port = await invoke(COMMANDS.startOauthLoopback);
      return typeof port === "number" && Number.isInteger(port) && port > 0 ? port : null;
    } catch {
      return null;
    }
  }

  async function startSignIn(): Promise<void> {
    update({ error: null });
    const port = await loopbackPort();
    try {
      const url = port !== null ? `${(await serviceUrls()).webBaseUrl}/login?desktop=${port}` : await getGoogleAuthUrl();
      await openUrl(url);
      update({ waiting: true, pasteOffered: port === null });
    } catch (error) {
      update({ error: errorText(error), waiting: false, pasteOffered: false });
    }
  }

  async function completeSignIn(accessToken: string, refreshToken: string, emailHint?: string | null): Promise<void> {
    const fromService = await emailFromService(accessToken);
    await saveSession(accessToken, refreshToken, fromService.email ?? (emailHint || ""));
    const error = fromService.timedOut ? ACCOUNT_UNCONFIRMED : null;
    update({ error, waiting: false, pasteOffered: false, pasteText: "" });
    try {
      await deps.onSignedIn();
    } catch {
      // The account view reloads itself on its next start.
    }
    sendQuietly(HUD_WINDOW, AUTH_RESTORED, {});
  }

  async function handleCallbackUrl(url: string): Promise<void> {
    try {
      const link = parseCallbackLink(url);
      switch (link.kind) {
        case "waitlist":
          update({ error: WAITLIST_MESSAGE, waiting: false, pasteOffered: false });
          return;
        case "tokens":
          await completeSignIn(link.accessToken, link.refreshToken, link.email);
          return;
        case "error":
          update({ error: AUTH_ERROR_PREFIX + link.error });
          return;
        case "incomplete":
          update({ error: AUTH_ERROR_PREFIX + "the link carries no sign-in tokens" });
      }
    } catch (error) {
      update({ error: AUTH_ERROR_PREFIX + errorText(error) });
    }
  }

  async function submitPastedLink(): Promise<void> {
    const url = current.pasteText.trim();
    if (!url) return;
    if (!isCallbackUrl(url)) {
      update({ error: NOT_A_CALLBACK_LINK });
      return;
    }
    update({ pasteText: "" });
    await handleCallbackUrl(url);
  }

  function onOAuthTokens(payload: unknown): void {
    const { accessToken, refreshToken, email } = (payload ?? {}) as Record<string, unknown>;
    if (typeof accessToken !== "string" || !accessToken || typeof refreshToken !== "string" || !refreshToken) return;
    completeSignIn(accessToken, refreshToken, typeof email === "string" ? email : null).catch((error: unknown) =>
      update({ error: AUTH_ERROR_PREFIX + errorText(error) }),
    );
  }

  function onLink(url: string): void {
    if (isCallbackUrl(url)) void handleCallbackUrl(url);
  }

  return {
    state: () => current,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    startSignIn,
    cancel: () => update({ waiting: false, pasteOffered: false, pasteText: "" }),
    setPasteText: (pasteText) => update({ pasteText }),
    submitPastedLink,
    handleCallbackUrl,
    completeSignIn,
    attachRoads() {
      const removers = [
        listen(OAUTH_TOKENS, ({ payload }) => onOAuthTokens(payload)),
        onDeepLinks((urls) => urls.forEach(onLink)),
        installDeepLinkHandler(onLink),
      ];
      return () => removers.forEach((remove) => remove());
    },
  };
}

/** Ends the session locally: the engine stops and the stored tokens go. The service is not told. */
export async function signOut(stopEngine: () => void): Promise<void> {
  stopEngine();
  await clearSession();
}
