// The signed-in session kept in "auth.json", and the one way UI code obtains an access token.
import { AUTH_SIGNED_OUT, HUD_WINDOW, sendQuietly } from "../events";
import { isAbortError } from "../platform/http";
import { openStore, readStore } from "../platform/store";
import { fetchMe, refreshTokens } from "./api";
import { isTokenFresh } from "./token";

export const AUTH_FILE = "auth.json";

export interface StoredSession {
  accessToken: string | null;
  refreshToken: string | null;
  /** The account's e-mail; empty when the service gave none. */
  email: string | null;
}

const KEYS = ["accessToken", "refreshToken", "email"] as const;

function asString(value: unknown): string | null {
  return typeof value === "string" ? value : null;
}

/** The stored session, read in one call: every poll asks for it. */
export async function loadSession(): Promise<StoredSession> {
  const { accessToken, refreshToken, email } = await readStore(AUTH_FILE);
  return { accessToken: asString(accessToken), refreshToken: asString(refreshToken), email: asString(email) };
}

// Every change of who is signed in (a sign-in, a sign-out, a rejected refresh) opens a new epoch;
// a refresh stores its outcome only in the epoch it began in, so that it cannot undo the change.
let epoch = 0;
const endedListeners = new Set<() => void>();

/** Calls `listener` whenever the service's rejection of the refresh token ends the session. */
export function onSessionRejected(listener: () => void): () => void {
  endedListeners.add(listener);
  return () => endedListeners.delete(listener);
}
// Writes to the session file run one after another: a refresh's save and a sign-out never interleave.
let writes: Promise<unknown> = Promise.resolve();

function exclusively<T>(task: () => Promise<T>): Promise<T> {
  const run = writes.then(task, task);
  writes = run.catch(() => {});
  return run;
}

async function writeSession(accessToken: string, refreshToken: string, email: string): Promise<void> {
  const store = await openStore(AUTH_FILE);
  await store.set("accessToken", accessToken);
  await store.set("refreshToken", refreshToken);
  await store.set("email", email);
  await store.save();
}

async function deleteSession(): Promise<void> {
  const store = await openStore(AUTH_FILE);
  for (const key of KEYS) await store.delete(key);
  await store.save();
}

/** Stores a newly signed-in session; a refresh still on its way for an earlier one stores nothing. */
export function saveSession(accessToken: string, refreshToken: string, email: string): Promise<void> {
  epoch++;
  return exclusively(() => writeSession(accessToken, refreshToken, email));
}

/** Ends the session; a refresh still on its way stores nothing. */
export function clearSession(): Promise<void> {
  epoch++;
  return exclusively(deleteSession);
}

export interface ServiceEmail {
  /** The account's e-mail as the service reports it, or null when it gave none. */
  email: string | null;
  /** The service did not answer within its time limit. */
  timedOut: boolean;
}

/** Asks the service who the token belongs to; a failure counts as no answer. */
export async function emailFromService(accessToken: string): Promise<ServiceEmail> {
  try {
    return { email: asString((await fetchMe(accessToken)).email) || null, timedOut: false };
  } catch (error) {
    return { email: null, timedOut: isAbortError(error) };
  }
}

/**
 * Exchanges the refresh token for a new pair and stores it. A refresh token the service rejects
 * ends the session and tells the HUD and this page's listeners; any other failure keeps the session for the next try.
 */
export async function refreshSession(refreshToken: string, storedEmail: string | null): Promise<string | null> {
  const started = epoch;
  const outcome = await refreshTokens(refreshToken);
  if (outcome.ok) {
    const email = (await emailFromService(outcome.accessToken)).email ?? (storedEmail || "");
    const stored = await exclusively(async () => {
      if (epoch !== started) return false;
      await writeSession(outcome.accessToken, outcome.refreshToken, email);
      return true;
    });
    return stored ? outcome.accessToken : null;
  }
  if (outcome.unauthorized) {
    const ended = await exclusively(async () => {
      if (epoch !== started) return false;
      epoch++;
      await deleteSession();
      return true;
    });
    if (ended) {
      sendQuietly(HUD_WINDOW, AUTH_SIGNED_OUT, {});
      for (const listener of [...endedListeners]) listener();
    }
  }
  return null;
}

let inFlightRefresh: { epoch: number; outcome: Promise<string | null> } | null = null;

/**
 * Refreshes with the session as it stands now: a caller who read the store before another
 * refresh saved its new pair finds that pair instead of spending the old refresh token again.
 */
async function refreshLatest(): Promise<string | null> {
  const session = await loadSession();
  if (session.accessToken && isTokenFresh(session.accessToken, Date.now())) return session.accessToken;
  if (!session.refreshToken) return null;
  return refreshSession(session.refreshToken, session.email);
}

/**
 * An access token fit to send, or null. A token within a minute of expiry is refreshed first;
 * callers that ask while a refresh runs share its outcome.
 */
export async function getValidAccessToken(): Promise<string | null> {
  const session = await loadSession();
  if (!session.accessToken) return null;
  if (isTokenFresh(session.accessToken, Date.now())) return session.accessToken;
  if (!session.refreshToken) return null;
  if (inFlightRefresh?.epoch !== epoch) {
    const refresh = { epoch, outcome: refreshLatest() };
    refresh.outcome
      .finally(() => {
        if (inFlightRefresh === refresh) inFlightRefresh = null;
      })
      .catch(() => {});
    inFlightRefresh = refresh;
  }
  return inFlightRefresh.outcome;
}
