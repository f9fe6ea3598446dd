// The sign-in callback link: "orvane://auth/callback?accessToken=…&refreshToken=…&email=…"
// or "…?error=…".

export const CALLBACK_PREFIX = "orvane://auth/callback";

export function isCallbackUrl(url: string): boolean {
  return url.startsWith(CALLBACK_PREFIX);
}

export type CallbackLink =
  | { kind: "tokens"; accessToken: string; refreshToken: string; email: string | null }
  | { kind: "waitlist" }
  | { kind: "error"; error: string }
  | { kind: "incomplete" };

/** Reads a callback link; throws when the text is not a URL. */
export function parseCallbackLink(url: string): CallbackLink {
  const query = new URL(url).searchParams;
  const error = query.get("error");
  if (error === "waitlist") return { kind: "waitlist" };
  const accessToken = query.get("accessToken");
  const refreshToken = query.get("refreshToken");
  if (accessToken && refreshToken) return { kind: "tokens", accessToken, refreshToken, email: query.get("email") || null };
  if (error) return { kind: "error", error };
  return { kind: "incomplete" };
}
