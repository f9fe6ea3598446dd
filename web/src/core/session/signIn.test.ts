import { beforeEach, describe, expect, it, vi, type Mock } from "vitest";
import { installFakeBridge, type FakeBridge } from "../../test/fakeBridge";
import { AUTH_FILE } from "./session";
import {
  ACCOUNT_UNCONFIRMED,
  createSignInFlow,
  FOREIGN_SIGN_IN,
  NOT_A_CALLBACK_LINK,
  signOut,
  WAITLIST_MESSAGE,
  type SignInFlow,
} from "./signIn";
import { PENDING_SIGN_IN_MS } from "./signInState";

const GOOGLE = "GET /api/v1/auth/google?platform=desktop";
const ME = "GET /api/v1/me";
const link = (query: string) => `orvane://auth/callback?${query}`;

let host: FakeBridge;
let flow: SignInFlow;
let onSignedIn: Mock<() => void>;

const flush = async () => {
  for (let i = 0; i < 30; i++) await Promise.resolve();
};

beforeEach(() => {
  host = installFakeBridge()
    .on("plugin:opener|open_url", () => null)
    .on("plugin:http|cancel", () => null);
  host.route(ME, () => ({ status: 200, body: { email: "me@example.com" } }));
  onSignedIn = vi.fn<() => void>();
  flow = createSignInFlow({ onSignedIn });
});

const signedOutState = { waiting: false, pasteOffered: false, pasteText: "", error: null, question: null };

function expectSignedIn(tokens: { accessToken: string; refreshToken: string; email: string }) {
  expect(host.files.get(AUTH_FILE)).toEqual(tokens);
  expect(onSignedIn).toHaveBeenCalledTimes(1);
  expect(host.emitted).toEqual([{ target: "hud", event: "auth-restored", payload: {} }]);
  expect(flow.state()).toEqual(signedOutState);
}

/** Presses "Sign in" with a loopback receiver; resolves with the sign-in's state as the host got it. */
async function startedSignIn(): Promise<string> {
  host.on("start_oauth_loopback", () => 51234);
  await flow.startSignIn();
  return String(host.calls("start_oauth_loopback").at(-1)?.state);
}

describe("startSignIn", () => {
  it("opens the web sign-in page with the loopback port and the sign-in's state, and waits without the paste field", async () => {
    const state = await startedSignIn();
    expect(state).toMatch(/^[A-Za-z0-9_-]{22}$/);
    expect(host.calls("plugin:opener|open_url")).toEqual([
      { url: `https://orvane.test/login?desktop=51234&state=${state}` },
    ]);
    expect(flow.state()).toMatchObject({ waiting: true, pasteOffered: false, error: null });
    expect(host.requests(GOOGLE)).toEqual([]);
  });

  it("makes a new state for every sign-in", async () => {
    const states = new Set([await startedSignIn(), await startedSignIn(), await startedSignIn()]);
    expect(states.size).toBe(3);
  });

  it("without a loopback port opens the service's sign-in address with the state and offers the paste field", async () => {
    host.fail("start_oauth_loopback", "address in use");
    host.route(GOOGLE, () => ({ status: 200, body: { url: "https://accounts.example/auth?x=a%20b#top" } }));
    await flow.startSignIn();
    const state = String(host.calls("start_oauth_loopback")[0].state);
    expect(host.requests(GOOGLE)[0].headers).toEqual({});
    expect(host.calls("plugin:opener|open_url")).toEqual([
      { url: `https://accounts.example/auth?x=a%20b&state=${state}#top` },
    ]);
    expect(flow.state()).toMatchObject({ waiting: true, pasteOffered: true });
  });

  it.each([
    {
      name: "the browser cannot be opened",
      setup: () => host.on("start_oauth_loopback", () => 1).fail("plugin:opener|open_url", "no browser"),
      error: "no browser",
    },
    {
      name: "the sign-in address cannot be fetched",
      setup: () => host.fail("start_oauth_loopback", "x"),
      error: "connection refused",
    },
  ])("shows the failure when $name", async ({ setup, error }) => {
    setup();
    await flow.startSignIn();
    expect(flow.state()).toMatchObject({ waiting: false, error });
  });
});

describe("the sign-in roads", () => {
  it("a pasted link with spaces around it completes the sign-in", async () => {
    await startedSignIn();
    flow.setPasteText(`  ${link("accessToken=a1&refreshToken=r1&email=hint%40example.com")}  `);
    await flow.submitPastedLink();
    expect(host.requests(ME)[0].headers).toEqual({ Authorization: "Bearer a1" });
    expectSignedIn({ accessToken: "a1", refreshToken: "r1", email: "me@example.com" });
  });

  it.each([
    { text: "hello", error: NOT_A_CALLBACK_LINK },
    { text: "https://orvane.test/auth/callback?accessToken=a", error: NOT_A_CALLBACK_LINK },
    { text: "   ", error: null },
  ])("a pasted $text is refused", async ({ text, error }) => {
    flow.setPasteText(text);
    await flow.submitPastedLink();
    expect(flow.state().error).toBe(error);
    expect(host.files.has(AUTH_FILE)).toBe(false);
  });

  it("a waitlist answer shows its message and stores nothing, even with tokens", async () => {
    await startedSignIn();
    await flow.handleCallbackUrl(link("error=waitlist&accessToken=a&refreshToken=r"));
    expect(flow.state()).toMatchObject({ error: WAITLIST_MESSAGE, waiting: false });
    expect(host.files.has(AUTH_FILE)).toBe(false);
  });

  it.each([
    { url: "orvane://auth/callback?error=denied", error: "Auth error: denied" },
    { url: "orvane://auth/callback?accessToken=a", error: "Auth error: the link carries no sign-in tokens" },
  ])("a link that signs nobody in shows an error: $url", async ({ url, error }) => {
    await flow.handleCallbackUrl(url);
    expect(flow.state().error).toBe(error);
    expect(host.files.has(AUTH_FILE)).toBe(false);
  });

  it("uses the e-mail hint, else empty, when the service does not say who signed in", async () => {
    host.route(ME, () => ({ status: 401 }));
    await startedSignIn();
    await flow.handleCallbackUrl(link("accessToken=a&refreshToken=r&email=hint%40example.com"));
    expect(host.files.get(AUTH_FILE)?.email).toBe("hint@example.com");
    await startedSignIn();
    await flow.handleCallbackUrl(link("accessToken=a&refreshToken=r"));
    expect(host.files.get(AUTH_FILE)?.email).toBe("");
  });

  it("signs in with the hint after 8000 ms without an answer from /me, and says so", async () => {
    vi.useFakeTimers();
    try {
      await startedSignIn();
      host.route(ME, () => new Promise(() => {}));
      const completing = flow.handleCallbackUrl(link("accessToken=a&refreshToken=r&email=hint%40example.com"));
      await vi.advanceTimersByTimeAsync(7999);
      expect(host.files.has(AUTH_FILE)).toBe(false);
      await vi.advanceTimersByTimeAsync(1);
      await completing;
      expect(host.files.get(AUTH_FILE)).toEqual({ accessToken: "a", refreshToken: "r", email: "hint@example.com" });
      expect(onSignedIn).toHaveBeenCalledTimes(1);
      expect(flow.state().error).toBe(ACCOUNT_UNCONFIRMED);
    } finally {
      vi.useRealTimers();
    }
  });

  it("shows the failure when the session cannot be stored", async () => {
    host.fail("plugin:store|save", "disk full");
    await startedSignIn();
    await flow.handleCallbackUrl(link("accessToken=a&refreshToken=r"));
    expect(flow.state().error).toBe("Auth error: disk full");
    expect(host.emitted).toEqual([]);
  });

  describe("while attached", () => {
    let detach: () => void;
    beforeEach(() => {
      detach = flow.attachRoads();
    });

    it("tokens from the loopback receiver complete the sign-in even after Cancel", async () => {
      host.on("start_oauth_loopback", () => 4000);
      await flow.startSignIn();
      flow.cancel();
      host.emit("oauth-tokens", { accessToken: "a", refreshToken: "r", email: "" });
      await flush();
      expectSignedIn({ accessToken: "a", refreshToken: "r", email: "me@example.com" });
      detach();
    });

    it.each([
      { accessToken: "a", refreshToken: "", email: "x" },
      { accessToken: "", refreshToken: "r", email: "x" },
      null,
    ])("loopback tokens %j are ignored", async (payload) => {
      host.emit("oauth-tokens", payload);
      await flush();
      expect(host.files.has(AUTH_FILE)).toBe(false);
      detach();
    });

    it("handles callback links from the second launch, and nothing else", async () => {
      await startedSignIn();
      window.__handleDeepLink?.("orvane://settings/open?accessToken=x&refreshToken=y");
      await flush();
      expect(host.files.has(AUTH_FILE)).toBe(false);
      window.__handleDeepLink?.(link("accessToken=a2&refreshToken=r2"));
      await flush();
      expect(host.files.get(AUTH_FILE)?.accessToken).toBe("a2");
      detach();
    });

    it("removes every road when detached", () => {
      detach();
      expect(window.__handleDeepLink).toBeUndefined();
      expect(host.listenerCount("oauth-tokens")).toBe(0);
    });
  });
});

describe("an answer is taken only for the sign-in that waits for it", () => {
  const tokens = (query = "") => link(`accessToken=a9&refreshToken=r9&email=hint%40example.com${query}`);

  it.each([
    { name: "its own state", query: (state: string) => `&state=${state}` },
    { name: "no state (a service that does not send it back)", query: () => "" },
  ])("a link with $name signs in at once, once", async ({ query }) => {
    const state = await startedSignIn();
    await flow.handleCallbackUrl(tokens(query(state)));
    expectSignedIn({ accessToken: "a9", refreshToken: "r9", email: "me@example.com" });
    // Used: the same link again finds no sign-in waiting and is put to the rider.
    await flow.handleCallbackUrl(tokens(query(state)));
    await flush();
    expect(flow.state().question).toEqual({ email: "me@example.com" });
    expect(onSignedIn).toHaveBeenCalledTimes(1);
  });

  it.each([
    { name: "another state", query: "&state=AAAAAAAAAAAAAAAAAAAAAA" },
    { name: "an empty state", query: "&state=" },
  ])("a link with $name is refused and the sign-in still waits for its own", async ({ query }) => {
    const state = await startedSignIn();
    await flow.handleCallbackUrl(tokens(query));
    expect(flow.state()).toMatchObject({ error: `Auth error: ${FOREIGN_SIGN_IN}`, question: null, waiting: true });
    expect(host.files.has(AUTH_FILE)).toBe(false);
    await flow.handleCallbackUrl(tokens(`&state=${state}`));
    expect(host.files.get(AUTH_FILE)?.accessToken).toBe("a9");
  });

  it('a link with no sign-in waiting asks "Sign in as …?" with the account the service names; Cancel drops it', async () => {
    await flow.handleCallbackUrl(tokens());
    await flush();
    expect(flow.state().question).toEqual({ email: "me@example.com" });
    expect(host.files.has(AUTH_FILE)).toBe(false);
    await flow.answerQuestion(false);
    expect(flow.state().question).toBeNull();
    expect(host.files.has(AUTH_FILE)).toBe(false);
    expect(onSignedIn).not.toHaveBeenCalled();
  });

  it('the rider\'s "Sign in" stores the session asked about', async () => {
    host.route(ME, () => ({ status: 500 }));
    await flow.handleCallbackUrl(tokens("&state=whatever"));
    await flush();
    expect(flow.state().question).toEqual({ email: "hint@example.com" });
    await flow.answerQuestion(true);
    expect(host.files.get(AUTH_FILE)).toEqual({ accessToken: "a9", refreshToken: "r9", email: "hint@example.com" });
    expect(onSignedIn).toHaveBeenCalledTimes(1);
    expect(flow.state().question).toBeNull();
  });

  it("a sign-in left waiting longer than its receiver listens asks again", async () => {
    vi.useFakeTimers();
    try {
      await startedSignIn();
      vi.setSystemTime(Date.now() + PENDING_SIGN_IN_MS);
      await flow.handleCallbackUrl(tokens());
      await vi.runAllTimersAsync();
      expect(flow.state().question).not.toBeNull();
      expect(host.files.has(AUTH_FILE)).toBe(false);
    } finally {
      vi.useRealTimers();
    }
  });

  it("loopback tokens with no sign-in waiting (the page was reloaded) are asked about", async () => {
    const detach = flow.attachRoads();
    host.emit("oauth-tokens", { accessToken: "a", refreshToken: "r", email: "" });
    await flush();
    expect(flow.state().question).toEqual({ email: "me@example.com" });
    expect(host.files.has(AUTH_FILE)).toBe(false);
    detach();
  });

  it("the link the application was started with is taken once the page listens, and asked about", async () => {
    host.on("plugin:deep-link|get_current", () => ["https://example.com/", tokens()]);
    const detach = flow.attachRoads();
    expect(window.__handleDeepLink).toBeTypeOf("function");
    await flush();
    expect(host.calls("plugin:deep-link|get_current")).toHaveLength(1);
    expect(flow.state().question).toEqual({ email: "me@example.com" });
    await flow.answerQuestion(true);
    expect(host.files.get(AUTH_FILE)?.accessToken).toBe("a9");
    detach();
  });
});

describe("signOut", () => {
  it("stops the engine and clears the session without telling the service or the HUD", async () => {
    host.files.set(AUTH_FILE, { accessToken: "a", refreshToken: "r", email: "e" });
    const stopEngine = vi.fn();
    await signOut(stopEngine);
    expect(stopEngine).toHaveBeenCalledTimes(1);
    expect(host.files.get(AUTH_FILE)).toEqual({});
    expect(host.calls("plugin:http|fetch")).toEqual([]);
    expect(host.emitted).toEqual([]);
  });
});
