import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeBridge, type FakeBridge } from "../../test/fakeBridge";
import { makeJwt, tokenExpiringIn } from "../../test/tokens";
import { AUTH_FILE, clearSession, getValidAccessToken, loadSession, saveSession } from "./session";

const NOW = Date.UTC(2026, 0, 10, 12, 0, 0);
const REFRESH = "POST /api/v1/auth/refresh";
const ME = "GET /api/v1/me";

let host: FakeBridge;

function storeSession(session: Record<string, unknown>) {
  host.files.set(AUTH_FILE, session);
}

function answerRefresh(status: number, body: unknown = { accessToken: "new-access", refreshToken: "new-refresh" }) {
  host.route(REFRESH, () => ({ status, body }));
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
  host = installFakeBridge().on("plugin:http|cancel", () => null);
  host.route(ME, () => ({ status: 200, body: { email: "rider@example.com" } }));
});
afterEach(() => vi.useRealTimers());

/** A token whose payload segment, base64url-encoded, holds both "-" and "_". */
function tokenWithUrlAlphabet(expSeconds: number): string {
  for (let pad = 0; pad < 64; pad++) {
    const token = makeJwt({ exp: expSeconds, note: "~~~???" + "x".repeat(pad) });
    const payload = token.split(".")[1];
    if (payload.includes("-") && payload.includes("_")) return token;
  }
  throw new Error("no such token");
}

describe("getValidAccessToken", () => {
  it.each([
    { name: "61 s before expiry: sent unchanged", token: () => tokenExpiringIn(61, NOW), refreshed: false },
    { name: "59 s before expiry: refreshed", token: () => tokenExpiringIn(59, NOW), refreshed: true },
    {
      name: "base64url payload, far from expiry",
      token: () => tokenWithUrlAlphabet(NOW / 1000 + 3600),
      refreshed: false,
    },
    { name: "base64url payload, expired", token: () => tokenWithUrlAlphabet(NOW / 1000 - 10), refreshed: true },
    { name: "payload that does not decode", token: () => "head.%%%.sig", refreshed: true },
    { name: "payload without exp", token: () => makeJwt({ sub: "rider" }), refreshed: true },
    { name: "exp that is not a number", token: () => makeJwt({ exp: "soon" }), refreshed: true },
    { name: "no payload segment", token: () => "opaque", refreshed: true },
  ])("$name", async ({ token, refreshed }) => {
    const access = token();
    storeSession({ accessToken: access, refreshToken: "old-refresh", email: "old@example.com" });
    answerRefresh(200);
    await expect(getValidAccessToken()).resolves.toBe(refreshed ? "new-access" : access);
    expect(host.requests(REFRESH)).toHaveLength(refreshed ? 1 : 0);
  });

  it("gives null without an access token, and without a refresh token for an expiring one", async () => {
    storeSession({});
    await expect(getValidAccessToken()).resolves.toBeNull();
    storeSession({ accessToken: tokenExpiringIn(10, NOW), email: "" });
    await expect(getValidAccessToken()).resolves.toBeNull();
    expect(host.requests(REFRESH)).toHaveLength(0);
  });

  it("stores the new pair with the e-mail from the service, sending only the refresh token", async () => {
    storeSession({ accessToken: tokenExpiringIn(0, NOW), refreshToken: "old-refresh", email: "old@example.com" });
    answerRefresh(200);
    await getValidAccessToken();
    const [post] = host.requests(REFRESH);
    expect(post.headers).toEqual({ "Content-Type": "application/json" });
    expect(JSON.parse(post.body!)).toEqual({ refreshToken: "old-refresh" });
    expect(host.requests(ME)[0].headers).toEqual({ Authorization: "Bearer new-access" });
    expect(host.files.get(AUTH_FILE)).toEqual({
      accessToken: "new-access",
      refreshToken: "new-refresh",
      email: "rider@example.com",
    });
  });

  it.each([
    { me: { status: 500 }, stored: "old@example.com", saved: "old@example.com" },
    { me: { status: 200, body: {} }, stored: null, saved: "" },
  ])("falls back to the stored e-mail, else empty, when /me gives none ($saved)", async ({ me, stored, saved }) => {
    storeSession({ accessToken: tokenExpiringIn(0, NOW), refreshToken: "r", email: stored });
    answerRefresh(200);
    host.route(ME, () => me);
    await expect(getValidAccessToken()).resolves.toBe("new-access");
    expect(host.files.get(AUTH_FILE)?.email).toBe(saved);
  });

  it("sends one refresh for callers that ask while it runs, and all get its outcome", async () => {
    storeSession({ accessToken: tokenExpiringIn(30, NOW), refreshToken: "old-refresh", email: "" });
    let answer!: (a: { status: number; body: unknown }) => void;
    host.route(REFRESH, () => new Promise((resolve) => (answer = resolve)));
    const callers = [getValidAccessToken(), getValidAccessToken(), getValidAccessToken()];
    await vi.waitFor(() => expect(host.requests(REFRESH)).toHaveLength(1));
    answer({ status: 200, body: { accessToken: "new-access", refreshToken: "new-refresh" } });
    await expect(Promise.all(callers)).resolves.toEqual(["new-access", "new-access", "new-access"]);
    expect(host.requests(REFRESH)).toHaveLength(1);
  });

  it("does not spend a refresh token that another refresh already exchanged", async () => {
    const fresh = tokenExpiringIn(3600, NOW);
    storeSession({ accessToken: fresh, refreshToken: "r2", email: "" });
    // The caller's first read predates the save of the new pair.
    const stale: Record<string, unknown> = { accessToken: tokenExpiringIn(0, NOW), refreshToken: "r1", email: "" };
    let staleReads = 1;
    host.on("plugin:store|entries", () => Object.entries(staleReads-- > 0 ? stale : host.files.get(AUTH_FILE)!));
    answerRefresh(200);
    await expect(getValidAccessToken()).resolves.toBe(fresh);
    expect(host.requests(REFRESH)).toHaveLength(0);
  });

  it.each([
    { status: 500, text: "", cleared: false },
    { status: 502, text: "<html><body>Bad gateway</body></html>", cleared: false },
    { status: 404, text: "", cleared: false },
    { status: 401, text: "", cleared: true },
    { status: 401, text: '{"error":"invalid_grant"}', cleared: true },
    { status: 401, text: "<html><body>401 Authorization Required</body></html>", cleared: true },
    { status: 403, text: "", cleared: true },
    { status: 403, text: "Forbidden", cleared: true },
  ])("refresh answered $status with '$text': cleared=$cleared", async ({ status, text, cleared }) => {
    const before = { accessToken: tokenExpiringIn(0, NOW), refreshToken: "r", email: "old@example.com" };
    storeSession(before);
    host.route(REFRESH, () => ({ status, text }));
    await expect(getValidAccessToken()).resolves.toBeNull();
    expect(host.files.get(AUTH_FILE)).toEqual(cleared ? {} : before);
    expect(host.emitted).toEqual(cleared ? [{ target: "hud", event: "auth-signed-out", payload: {} }] : []);
  });

  it("keeps the session when the refresh cannot reach the service, and tries again on the next request", async () => {
    const before = { accessToken: tokenExpiringIn(0, NOW), refreshToken: "r", email: "" };
    storeSession(before);
    await expect(getValidAccessToken()).resolves.toBeNull();
    answerRefresh(200);
    await expect(getValidAccessToken()).resolves.toBe("new-access");
    expect(host.requests(REFRESH)).toHaveLength(2);
  });

  it("gives a refresh that never answers up after 8000 ms, keeping the session; the next request tries again", async () => {
    const before = { accessToken: tokenExpiringIn(0, NOW), refreshToken: "r", email: "" };
    storeSession(before);
    host.route(REFRESH, () => new Promise(() => {}));
    let token: string | null | undefined;
    void getValidAccessToken().then((t) => (token = t));
    await vi.advanceTimersByTimeAsync(7999);
    expect(token).toBeUndefined();
    await vi.advanceTimersByTimeAsync(1);
    expect(token).toBeNull();
    expect(host.calls("plugin:http|cancel")).toHaveLength(1);
    expect(host.files.get(AUTH_FILE)).toEqual(before);
    answerRefresh(200);
    await expect(getValidAccessToken()).resolves.toBe("new-access");
  });

  it("stores the new pair with the stored e-mail when /me does not answer within 8000 ms", async () => {
    storeSession({ accessToken: tokenExpiringIn(0, NOW), refreshToken: "r", email: "old@example.com" });
    answerRefresh(200);
    host.route(ME, () => new Promise(() => {}));
    const token = getValidAccessToken();
    await vi.advanceTimersByTimeAsync(8000);
    await expect(token).resolves.toBe("new-access");
    expect(host.files.get(AUTH_FILE)).toEqual({
      accessToken: "new-access",
      refreshToken: "new-refresh",
      email: "old@example.com",
    });
  });

  it.each([
    {
      name: "carries no tokens",
      answer: { status: 200, body: { unexpected: true } },
      message: "refresh answer without tokens",
    },
    {
      name: "is an HTML page",
      answer: { status: 200, text: "<html>maintenance</html>" },
      message: "refresh answer is not JSON",
    },
    { name: "is empty", answer: { status: 200, text: "" }, message: "refresh answer without tokens" },
  ])("fails the token request, keeping the session, when a success $name", async ({ answer, message }) => {
    const before = { accessToken: tokenExpiringIn(0, NOW), refreshToken: "r", email: "" };
    storeSession(before);
    host.route(REFRESH, () => answer);
    await expect(getValidAccessToken()).rejects.toThrow(message);
    expect(host.files.get(AUTH_FILE)).toEqual(before);
    expect(host.emitted).toEqual([]);
  });

  it("falls back to the stored e-mail when /me answers with a body that is not JSON", async () => {
    storeSession({ accessToken: tokenExpiringIn(0, NOW), refreshToken: "r", email: "old@example.com" });
    answerRefresh(200);
    host.route(ME, () => ({ status: 200, text: "<html>sign in</html>" }));
    await expect(getValidAccessToken()).resolves.toBe("new-access");
    expect(host.files.get(AUTH_FILE)?.email).toBe("old@example.com");
  });
});

describe("a refresh that answers after the session changed", () => {
  const expiring = () => ({
    accessToken: tokenExpiringIn(0, NOW),
    refreshToken: "old-refresh",
    email: "old@example.com",
  });
  const newSession = { accessToken: "a2", refreshToken: "r2", email: "second@example.com" };

  /** Starts a refresh whose answer the returned function gives. */
  async function refreshOnItsWay() {
    storeSession(expiring());
    let answer!: (a: { status: number; body?: unknown }) => void;
    host.route(REFRESH, () => new Promise((resolve) => (answer = resolve)));
    const token = getValidAccessToken();
    await vi.waitFor(() => expect(host.requests(REFRESH)).toHaveLength(1));
    return { token, answer: (a: { status: number; body?: unknown }) => answer(a) };
  }

  it.each([
    { name: "a sign-out", change: () => clearSession(), stored: {} },
    {
      name: "a sign-out and a new sign-in",
      change: async () => (await clearSession(), await saveSession("a2", "r2", "second@example.com")),
      stored: newSession,
    },
    { name: "a new sign-in", change: () => saveSession("a2", "r2", "second@example.com"), stored: newSession },
  ])("stores nothing after $name", async ({ change, stored }) => {
    const { token, answer } = await refreshOnItsWay();
    await change();
    answer({ status: 200, body: { accessToken: "late-access", refreshToken: "late-refresh" } });
    await expect(token).resolves.toBeNull();
    expect(host.files.get(AUTH_FILE)).toEqual(stored);
  });

  it("rejected after a new sign-in, leaves the new session and the HUD alone", async () => {
    const { token, answer } = await refreshOnItsWay();
    await clearSession();
    await saveSession("a2", "r2", "second@example.com");
    answer({ status: 401 });
    await expect(token).resolves.toBeNull();
    expect(host.files.get(AUTH_FILE)).toEqual(newSession);
    expect(host.emitted).toEqual([]);
  });

  it("is not shared with a caller of the new session", async () => {
    const { answer } = await refreshOnItsWay();
    await saveSession(tokenExpiringIn(0, NOW), "r2", "");
    answerRefresh(200, { accessToken: "second-access", refreshToken: "second-refresh" });
    await expect(getValidAccessToken()).resolves.toBe("second-access");
    answer({ status: 401 });
  });
});

describe("loadSession", () => {
  it("reads missing keys as null", async () => {
    storeSession({ accessToken: "a" });
    await expect(loadSession()).resolves.toEqual({ accessToken: "a", refreshToken: null, email: null });
  });
});
