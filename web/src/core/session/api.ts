// The service's HTTPS API, reached through the host's HTTP client.
import { deadline, httpFetch, isNonJsonBody, type HttpResponse } from "../platform/http";
import { serviceUrls } from "../platform/app";

export type ApiResponse<T = unknown> = HttpResponse<T>;

export const RIDE_STREAM_PATH = "/api/v1/ride-stream";
export const ACTIVE_RIDE_PATH = "/api/v1/active-ride";
const ME_PATH = "/api/v1/me";
const REFRESH_PATH = "/api/v1/auth/refresh";
const GOOGLE_AUTH_PATH = "/api/v1/auth/google?platform=desktop";

/** The refresh and "/me" are each given up when not answered by then. */
export const SESSION_REQUEST_TIMEOUT_MS = 8000;

/** Runs a request under its own time limit; a request over the limit rejects with an "AbortError". */
async function withinLimit<T>(request: (signal: AbortSignal) => Promise<T>): Promise<T> {
  const limit = deadline(SESSION_REQUEST_TIMEOUT_MS);
  try {
    return await request(limit.signal);
  } finally {
    limit.clear();
  }
}

/** The body of an answer that must be JSON; a body of another kind is an error. */
export function jsonBody<T>(res: ApiResponse<T>, what: string): T | null {
  if (isNonJsonBody(res)) throw new Error(`${what} answer is not JSON`);
  return res.body;
}

/** GET with the bearer token when one is given, and no other header. */
export async function apiGet<T = unknown>(
  path: string,
  token?: string | null,
  signal?: AbortSignal,
): Promise<ApiResponse<T>> {
  const { apiBaseUrl } = await serviceUrls();
  const headers: Record<string, string> = token ? { Authorization: `Bearer ${token}` } : {};
  return httpFetch<T>({ method: "GET", url: apiBaseUrl + path, headers, signal });
}

/** POST of a JSON body (or none) with no bearer token. */
export async function apiPostJson<T = unknown>(
  path: string,
  body?: object,
  signal?: AbortSignal,
): Promise<ApiResponse<T>> {
  const { apiBaseUrl } = await serviceUrls();
  return httpFetch<T>({
    method: "POST",
    url: apiBaseUrl + path,
    headers: { "Content-Type": "application/json" },
    body: body === undefined ? null : JSON.stringify(body),
    signal,
  });
}

export interface Me {
  email?: string | null;
}

/** The signed-in account; rejects with an "AbortError" when the service does not answer in time. */
export async function fetchMe(accessToken: string): Promise<Me> {
  const res = await withinLimit((signal) => apiGet<Me | null>(ME_PATH, accessToken, signal));
  if (!res.ok) throw new Error("Failed to fetch user");
  return jsonBody(res, "/me") ?? {};
}

/** Where the browser sign-in starts when no loopback receiver is available. */
export async function getGoogleAuthUrl(): Promise<string> {
  const res = await apiGet<{ url?: unknown } | null>(GOOGLE_AUTH_PATH);
  const url = res.ok ? jsonBody(res, "sign-in address")?.url : undefined;
  if (!res.ok || typeof url !== "string" || url === "")
    throw new Error(`Sign-in address unavailable (status ${res.status})`);
  return url;
}

export type RefreshOutcome =
  { ok: true; accessToken: string; refreshToken: string } | { ok: false; unauthorized: boolean };

/**
 * Exchanges a refresh token for a new pair. 401 and 403 mean the refresh token is no longer
 * accepted, whatever the body (a proxy's HTML page included); any other failure (no answer within the time limit included) may go away on a later
 * try. A success whose body is not JSON, or lacks either token, throws.
 */
export async function refreshTokens(refreshToken: string): Promise<RefreshOutcome> {
  let res: ApiResponse<{ accessToken?: unknown; refreshToken?: unknown } | null>;
  try {
    res = await withinLimit((signal) => apiPostJson(REFRESH_PATH, { refreshToken }, signal));
  } catch {
    return { ok: false, unauthorized: false };
  }
  if (res.status === 401 || res.status === 403) return { ok: false, unauthorized: true };
  if (!res.ok) return { ok: false, unauthorized: false };
  const { accessToken, refreshToken: next } = jsonBody(res, "refresh") ?? {};
  if (typeof accessToken !== "string" || !accessToken || typeof next !== "string" || !next) {
    throw new Error("refresh answer without tokens");
  }
  return { ok: true, accessToken, refreshToken: next };
}
