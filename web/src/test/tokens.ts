// Access tokens for tests: a JWT-shaped string whose payload carries the given claims.

function base64Url(text: string): string {
  const bytes = new TextEncoder().encode(text);
  return btoa(String.fromCharCode(...bytes))
    .replace(/\+/g, "-")
    .replace(/\//g, "_")
    .replace(/=+$/, "");
}

export function makeJwt(claims: Record<string, unknown>): string {
  return `${base64Url(JSON.stringify({ alg: "HS256", typ: "JWT" }))}.${base64Url(JSON.stringify(claims))}.signature`;
}

/** A token that expires `seconds` after `nowMs`. */
export function tokenExpiringIn(seconds: number, nowMs = Date.now()): string {
  return makeJwt({ exp: Math.floor(nowMs / 1000) + seconds });
}
