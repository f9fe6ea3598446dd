// Sign-in and sign-out as the settings view drives them. Tokens come back by four roads that
// stay open whether or not the view is waiting: the loopback receiver's "oauth-tokens", the link
// the application was started with, the host's `__handleDeepLink` and a link pasted by the user.
// Each sign-in carries a random state; an answer is taken only for the sign-in that waits for
// it, and one that no sign-in waits for (any web page can open a link) is put to the rider.
import { invoke, listen, type UnlistenFn } from "../bridge";
import { errorText } from "../errorText";
import { AUTH_RESTORED, HUD_WINDOW, OAUTH_TOKENS, sendQuietly } from "../events";
import { openUrl, serviceUrls } from "../platform/app";
import { currentDeepLinks, installDeepLinkHandler } from "../platform/deepLink";
import { getGoogleAuthUrl } from "./api";
import { isCallbackUrl, parseCallbackLink } from "./callbackLink";
import { judgeAnswer, newSignInState, withState, type PendingSignIn } from "./signInState";
import { clearSession, emailFromService, saveSession } from "./session";
import { COMMANDS } from "../contract";

export const NOT_A_CALLBACK_LINK =
  "That doesn't look like the sign-in link. Use the \u201cCopy link\u201d button on the browser page.";
export const WAITLIST_MESSAGE = "You're on the waitlist.";
export const AUTH_ERROR_PREFIX = "Auth error: ";
export const ACCOUNT_UNCONFIRMED = "Signed in, but the service did not confirm the account in time.";
export const FOREIGN_SIGN_IN = "the sign-in link belongs to another sign-in";

/** A sign-in that arrived while none was waiting, put to the rider before it is stored. */
export interface SignInQuestion {
  /** The account as the service names it for the tokens (else as the link says; empty when neither). */
  email: string;
}

export interface SignInState {
  /** The browser was opened; the view shows "Complete sign-in in your browser". */
  waiting: boolean;
  /** The field for pasting the callback link is offered (no loopback receiver). */
  pasteOffered: boolean;
  pasteText: string;
  error: string | null;
  /** "Sign in as …?": asked until the rider answers. */
  question: SignInQuestion | null;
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
  /** The rider's answer to the question: sign in with the tokens asked about, or drop them. */
  answerQuestion(signIn: boolean): Promise<void>;
  completeSignIn(accessToken: string, refreshToken: string, emailHint?: string | null): Promise<void>;
  /** Listens on the loopback and second-launch roads, then takes the start-up link; returns their remover. */
  attachRoads(): UnlistenFn;
}

export interface SignInDeps {
  /** Reloads the account after a session was stored (e-mail, engine, start at login). */
  onSignedIn(): void | Promise<void>;
}

const initialState: SignInState = { waiting: false, pasteOffered: false, pasteText: "", error: null, question: null };

interface Tokens {
  accessToken: string;
  refreshToken: string;
  emailHint: string | null;
}

export function createSignInFlow(deps: SignInDeps): SignInFlow {
  let current = initialState;
  const listeners = new Set<(state: SignInState) => void>();
  const update = (patch: Partial<SignInState>) => {
    current = { ...current, ...patch };
    for (const l of [...listeners]) l(current);
  };

  // The sign-in this application started and waits for; taken by its answer.
  let pending: PendingSignIn | null = null;
  // The tokens of the question being asked.
  let asked: Tokens | null = null;

  async function loopbackPort(state: string): Promise<number | null> {
    try {
      const port = await invoke(COMMANDS.startOauthLoopback, { state });
      return typeof port === "number" && Number.isInteger(port) && port > 0 ? port : null;
    } catch {
      return null;
    }
  }

  async function startSignIn(): Promise<void> {
    update({ error: null });
    const state = newSignInState();
    pending = { state, startedAt: Date.now() };
    const port = await loopbackPort(state);
    try {
      const url =
        port !== null ? `${(await serviceUrls()).webBaseUrl}/login?desktop=${port}` : await getGoogleAuthUrl();
      await openUrl(withState(url, state));
      update({ waiting: true, pasteOffered: port === null });
    } catch (error) {
      pending = null; // the browser never got the sign-in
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

  /** Whether an answer with `state` may be taken now; a taken answer ends the pending sign-in. */
  function take(state: string | null, tokens: Tokens | null): boolean {
    const judgement = judgeAnswer(pending, state, Date.now());
    if (judgement === "refuse") {
      update({ error: AUTH_ERROR_PREFIX + FOREIGN_SIGN_IN });
      return false;
    }
    if (judgement === "ask") {
      // Only tokens need the rider's word; a refusal by the service is shown as it is.
      if (tokens === null) return true;
      void ask(tokens);
      return false;
    }
    pending = null;
    return true;
  }

  async function ask(tokens: Tokens): Promise<void> {
    asked = tokens;
    const fromService = await emailFromService(tokens.accessToken);
    if (asked !== tokens) return; // a later answer replaced this one
    update({ question: { email: fromService.email ?? (tokens.emailHint || "") } });
  }

  async function answerQuestion(signIn: boolean): Promise<void> {
    const tokens = asked;
    asked = null;
    update({ question: null });
    if (!signIn || tokens === null) return;
    try {
      await completeSignIn(tokens.accessToken, tokens.refreshToken, tokens.emailHint);
    } catch (error) {
      update({ error: AUTH_ERROR_PREFIX + errorText(error) });
    }
  }

  async function handleCallbackUrl(url: string): Promise<void> {
    try {
      const link = parseCallbackLink(url);
      const tokens =
        link.kind === "tokens"
          ? { accessToken: link.accessToken, refreshToken: link.refreshToken, emailHint: link.email }
          : null;
      if (!take(link.state, tokens)) return;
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
    const emailHint = typeof email === "string" ? email : null;
    // The receiver has checked the state; it listens only for a sign-in started here, but this
    // page may have been reloaded since.
    if (!take(null, { accessToken, refreshToken, emailHint })) return;
    completeSignIn(accessToken, refreshToken, emailHint).catch((error: unknown) =>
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
    answerQuestion,
    completeSignIn,
    attachRoads() {
      const removers = [listen(OAUTH_TOKENS, ({ payload }) => onOAuthTokens(payload)), installDeepLinkHandler(onLink)];
      // A link that started the application waited in the host until this page listened.
      currentDeepLinks().then(
        (urls) => urls.forEach(onLink),
        () => {},
      );
      return () => removers.forEach((remove) => remove());
    },
  };
}

/** Ends the session locally: the engine stops and the stored tokens go. The service is not told. */
export async function signOut(stopEngine: () => void): Promise<void> {
  stopEngine();
  await clearSession();
}
