// The sign-in callback link: "orvane://auth/callback?accessToken=…&refreshToken=…&email=…"
// or "…?error=…", each with the sign-in's `state` when the service sends it back.

export const CALLBACK_PREFIX = "orvane://auth/callback";

export function isCallbackUrl(url: string): boolean {
  return url.startsWith(CALLBACK_PREFIX);
}

export type CallbackLink =
  | { kind: "tokens"; accessToken: string; refreshToken: string; email: string | null }
  | { kind: "waitlist" }
  | { kind: "error"; error: string }
  | { kind: "incomplete" };

/** A callback link and the state it carries (null when it has none). */
export type ParsedCallbackLink = CallbackLink & { state: string | null };

/** Reads a callback link; throws when the text is not a URL. */
export function parseCallbackLink(url: string): ParsedCallbackLink {
  const query = new URL(url).searchParams;
  const state = query.get("state");
  const error = query.get("error");
  if (error === "waitlist") return { kind: "waitlist", state };
  const accessToken = query.get("accessToken");
  const refreshToken = query.get("refreshToken");
  if (accessToken && refreshToken)
    return { kind: "tokens", accessToken, refreshToken, email: query.get("email") || null, state };
  if (error) return { kind: "error", error, state };
  return { kind: "incomplete", state };
}
