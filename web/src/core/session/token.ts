// Judging an access token by the `exp` claim of its payload.

/** A token counts as expiring this long before its `exp`. */
export const TOKEN_EXPIRY_MARGIN_MS = 60_000;

function decodeBase64Url(text: string): string {
  const base64 = text.replace(/-/g, "+").replace(/_/g, "/");
  const padded = base64 + "=".repeat((4 - (base64.length % 4)) % 4);
  const bytes = Uint8Array.from(atob(padded), (c) => c.charCodeAt(0));
  return new TextDecoder("utf-8", { fatal: true }).decode(bytes);
}

/** The token's expiry in ms since the epoch, or null when it cannot be read. */
export function tokenExpiryMs(token: string): number | null {
  const payload = token.split(".")[1];
  if (!payload) return null;
  try {
    const claims: unknown = JSON.parse(decodeBase64Url(payload));
    const exp = (claims as { exp?: unknown } | null)?.exp;
    return typeof exp === "number" && Number.isFinite(exp) ? exp * 1000 : null;
  } catch {
    return null;
  }
}

/** Whether the token may still be sent at `nowMs`; an unreadable token counts as expiring. */
export function isTokenFresh(token: string, nowMs: number): boolean {
  const expiry = tokenExpiryMs(token);
  return expiry !== null && nowMs < expiry - TOKEN_EXPIRY_MARGIN_MS;
}
