import { describe, expect, it } from "vitest";
import { installFakeBridge } from "../../test/fakeBridge";
import { resetServiceUrls, serviceUrls } from "./app";
import { currentDeepLinks } from "./deepLink";
import { httpFetch, isAbortError } from "./http";
import { onWindowFocus } from "./windowFocus";

describe("httpFetch", () => {
  it("hands the request to the host and passes its answer through", async () => {
    const host = installFakeBridge().on("plugin:http|fetch", () => ({ status: 204, ok: true, body: null, text: "" }));
    await expect(httpFetch({ method: "POST", url: "https://api.orvane.test/x", body: "{}" })).resolves.toEqual({
      status: 204,
      ok: true,
      body: null,
      text: "",
    });
    expect(host.calls("plugin:http|fetch")[0]).toMatchObject({
      method: "POST",
      url: "https://api.orvane.test/x",
      headers: {},
      body: "{}",
    });
  });

  it("rejects at once on abort and tells the host to drop that request", async () => {
    const host = installFakeBridge().on("plugin:http|fetch", () => new Promise(() => {}));
    const abort = new AbortController();
    const pending = httpFetch({ method: "GET", url: "https://api.orvane.test/slow", signal: abort.signal });
    abort.abort();
    const error = await pending.catch((e: unknown) => e);
    expect(isAbortError(error)).toBe(true);
    const [{ requestId }] = host.calls("plugin:http|fetch");
    expect(host.calls("plugin:http|cancel")).toEqual([{ requestId }]);
  });

  it("does not send a request whose signal is already aborted", async () => {
    const host = installFakeBridge();
    const abort = new AbortController();
    abort.abort();
    await expect(httpFetch({ method: "GET", url: "https://api.orvane.test/", signal: abort.signal })).rejects.toSatisfy(
      isAbortError,
    );
    expect(host.calls("plugin:http|fetch")).toEqual([]);
  });
});

describe("serviceUrls", () => {
  it("asks the host once, and again after a failed answer", async () => {
    resetServiceUrls();
    const host = installFakeBridge().fail("plugin:app|service_urls", "not ready");
    await expect(serviceUrls()).rejects.toBe("not ready");
    host.on("plugin:app|service_urls", () => ({ apiBaseUrl: "https://a", webBaseUrl: "https://w" }));
    await serviceUrls();
    await expect(serviceUrls()).resolves.toEqual({ apiBaseUrl: "https://a", webBaseUrl: "https://w" });
    expect(host.calls("plugin:app|service_urls")).toHaveLength(2);
    resetServiceUrls();
  });
});

describe("notifications", () => {
  it.each([
    { answer: ["orvane://auth/callback?x=1", 3], links: ["orvane://auth/callback?x=1"] },
    { answer: null, links: [] },
  ])("current deep links from $answer", async ({ answer, links }) => {
    installFakeBridge().on("plugin:deep-link|get_current", () => answer);
    await expect(currentDeepLinks()).resolves.toEqual(links);
  });

  it("reports focus changes as booleans", () => {
    const host = installFakeBridge();
    const seen: boolean[] = [];
    const stop = onWindowFocus((focused) => seen.push(focused));
    host.emit("orvane://window-focus", true);
    host.emit("orvane://window-focus", false);
    stop();
    host.emit("orvane://window-focus", true);
    expect(seen).toEqual([true, false]);
  });
});
