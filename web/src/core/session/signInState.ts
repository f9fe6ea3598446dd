// The random value that ties a sign-in's answer to the sign-in this application started, and the
// rule for a callback that arrives with or without it.

/** How long a started sign-in waits for its answer (as long as the host's sign-in receiver). */
export const PENDING_SIGN_IN_MS = 15 * 60_000;

export interface PendingSignIn {
  state: string;
  startedAt: number;
}

/** 128 random bits, base64url without padding (22 characters). */
export function newSignInState(): string {
  const bytes = crypto.getRandomValues(new Uint8Array(16));
  return btoa(String.fromCharCode(...bytes))
    .replace(/\+/g, "-")
    .replace(/\//g, "_")
    .replace(/=+$/, "");
}

/** Whether two states are equal, comparing every character whatever the first difference. */
export function sameState(given: string, expected: string): boolean {
  if (given.length !== expected.length || expected.length === 0) return false;
  let difference = 0;
  for (let i = 0; i < expected.length; i++) difference |= given.charCodeAt(i) ^ expected.charCodeAt(i);
  return difference === 0;
}

/**
 * What to do with a sign-in answer: take it (it belongs to the pending sign-in), ask the rider
 * (no sign-in of this application waits for it: a page may have opened the link), or refuse it
 * (it names another sign-in). An answer without a state is taken while a sign-in waits, as a
 * service may not send the state back.
 */
export type Judgement = "take" | "ask" | "refuse";

export function judgeAnswer(pending: PendingSignIn | null, state: string | null, now: number): Judgement {
  if (pending === null || now - pending.startedAt >= PENDING_SIGN_IN_MS || now < pending.startedAt) return "ask";
  if (state === null) return "take";
  return sameState(state, pending.state) ? "take" : "refuse";
}

/** `url` with the query parameter `state` added; the rest of the address is kept byte for byte. */
export function withState(url: string, state: string): string {
  const hash = url.indexOf("#");
  const [base, fragment] = hash < 0 ? [url, ""] : [url.slice(0, hash), url.slice(hash)];
  const separator = !base.includes("?") ? "?" : base.endsWith("?") || base.endsWith("&") ? "" : "&";
  return `${base}${separator}state=${encodeURIComponent(state)}${fragment}`;
}
