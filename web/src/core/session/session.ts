// The signed-in session kept in "auth.json", and the one way UI code obtains an access token.
import { AUTH_SIGNED_OUT, HUD_WINDOW, sendQuietly } from "../events";
import { isAbortError } from "../platform/http";
import { openStore } from "../platform/store";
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

export async function loadSession(): Promise<StoredSession> {
  const store = await openStore(AUTH_FILE);
  const [accessToken, refreshToken, email] = await Promise.all(KEYS.map((k) => store.get<unknown>(k)));
  return { accessToken: asString(accessToken), refreshToken: asString(refreshToken), email: asString(email) };
}

export async function saveSession(accessToken: string, refreshToken: string, email: string): Promise<void> {
  const store = await openStore(AUTH_FILE);
  await store.set("accessToken", accessToken);
  await store.set("refreshToken", refreshToken);
  await store.set("email", email);
  await store.save();
}

export async function clearSession(): Promise<void> {
  const store = await openStore(AUTH_FILE);
  for (const key of KEYS) await store.delete(key);
  await store.save();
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
 * ends the session and tells the HUD; any other failure keeps the session for the next try.
 */
export async function refreshSession(refreshToken: string, storedEmail: string | null): Promise<string | null> {
  const outcome = await refreshTokens(refreshToken);
  if (outcome.ok) {
    const email = (await emailFromService(outcome.accessToken)).email ?? (storedEmail || "");
    await saveSession(outcome.accessToken, outcome.refreshToken, email);
    return outcome.accessToken;
  }
  if (outcome.unauthorized) {
    await clearSession();
    sendQuietly(HUD_WINDOW, AUTH_SIGNED_OUT);
  }
  return null;
}

let inFlightRefresh: Promise<string | null> | null = null;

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
  inFlightRefresh ??= refreshLatest().finally(() => {
    inFlightRefresh = null;
  });
  return inFlightRefresh;
}
