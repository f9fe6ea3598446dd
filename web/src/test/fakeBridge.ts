// An in-memory stand-in for the host bridge, for UI tests without a host.
import type { BridgeTransport, HostEvent } from "../core/bridge";

type Handler = (args: Record<string, unknown>) => unknown;

export interface Invocation {
  cmd: string;
  args: Record<string, unknown>;
}

/** A request as the page hands it to `plugin:http|fetch`. */
export interface FetchArgs {
  requestId: number;
  method: string;
  url: string;
  headers: Record<string, string>;
  body: string | null;
}

/**
 * What a fake service route answers: a JSON `body`, or the raw `text` (read as JSON when it is).
 * A thrown error fails the request, as a transport fault does.
 */
export interface FakeAnswer {
  status: number;
  body?: unknown;
  text?: string;
}

/** The host's answer to `plugin:http|fetch` for a route's answer. */
function hostAnswer({ status, body, text }: FakeAnswer) {
  const raw = text ?? (body === undefined || body === null ? "" : JSON.stringify(body));
  let parsed: unknown = null;
  try {
    parsed = raw.trim() === "" ? null : JSON.parse(raw);
  } catch {
    parsed = null;
  }
  return { status, ok: status >= 200 && status < 300, body: parsed, text: raw };
}

export const FAKE_SERVICE_URLS = { apiBaseUrl: "https://api.orvane.test", webBaseUrl: "https://orvane.test" };

export class FakeBridge implements BridgeTransport {
  readonly invocations: Invocation[] = [];
  /** Events sent to other windows through `plugin:event|emit_to`. */
  readonly emitted: { target: string; event: string; payload: unknown }[] = [];
  /** Store files by name: key → value, as saved. */
  readonly files = new Map<string, Record<string, unknown>>();
  private readonly handlers = new Map<string, Handler>();
  private readonly listeners = new Map<string, Set<(e: HostEvent<unknown>) => void>>();
  private readonly cache = new Map<string, Record<string, unknown>>();
  private readonly routes = new Map<string, (req: FetchArgs) => FakeAnswer | Promise<FakeAnswer>>();

  constructor(readonly label = "settings") {
    this.on("plugin:event|emit_to", ({ target, event, payload }) => {
      this.emitted.push({ target: String(target), event: String(event), payload });
      if (target === this.label) this.emit(String(event), payload);
      return null;
    });
    const file = (a: Record<string, unknown>) => {
      const name = String(a.name);
      if (!this.cache.has(name)) this.cache.set(name, { ...(this.files.get(name) ?? {}) });
      return this.cache.get(name)!;
    };
    this.on("plugin:store|load", (a) => (file(a), null));
    this.on("plugin:store|get", (a) => file(a)[String(a.key)] ?? null);
    this.on("plugin:store|has", (a) => String(a.key) in file(a));
    this.on("plugin:store|set", (a) => ((file(a)[String(a.key)] = a.value), null));
    this.on("plugin:store|delete", (a) => {
      const f = file(a);
      const had = String(a.key) in f;
      delete f[String(a.key)];
      return had;
    });
    this.on("plugin:store|keys", (a) => Object.keys(file(a)));
    this.on("plugin:store|entries", (a) => Object.entries(file(a)));
    this.on("plugin:app|service_urls", () => ({ ...FAKE_SERVICE_URLS }));
    this.on("plugin:http|fetch", async (a) => {
      const req = a as unknown as FetchArgs;
      const url = new URL(req.url);
      const route = this.routes.get(`${req.method} ${url.pathname}${url.search}`);
      if (url.origin !== FAKE_SERVICE_URLS.apiBaseUrl || !route) throw "connection refused";
      return hostAnswer(await route(req));
    });
    this.on("plugin:http|cancel", () => null);
    this.on("plugin:store|save", (a) => {
      this.files.set(String(a.name), structuredClone(file(a)));
      return null;
    });
  }

  /** Answers a command with `handler`; a thrown error rejects the call with its message. */
  on(cmd: string, handler: Handler): this {
    this.handlers.set(cmd, handler);
    return this;
  }

  /** Answers HTTP requests to the service for `"GET /api/v1/me"` and the like. */
  route(methodAndPath: string, handler: (req: FetchArgs) => FakeAnswer | Promise<FakeAnswer>): this {
    this.routes.set(methodAndPath, handler);
    return this;
  }

  /** The HTTP requests made to one route, in order. */
  requests(methodAndPath: string): FetchArgs[] {
    return (this.calls("plugin:http|fetch") as unknown as FetchArgs[]).filter((r) => {
      const url = new URL(r.url);
      return `${r.method} ${url.pathname}${url.search}` === methodAndPath;
    });
  }

  /** Makes a command fail with the given error string. */
  fail(cmd: string, error: string): this {
    return this.on(cmd, () => {
      throw error;
    });
  }

  async invoke(cmd: string, args: Record<string, unknown>): Promise<unknown> {
    this.invocations.push({ cmd, args });
    const handler = this.handlers.get(cmd);
    // The host refuses a command it does not know; so does the fake, so a misspelt one fails.
    if (!handler) throw `unknown command \`${cmd}\``;
    return handler(args);
  }

  listen(event: string, handler: (e: HostEvent<unknown>) => void): () => void {
    let set = this.listeners.get(event);
    if (!set) this.listeners.set(event, (set = new Set()));
    set.add(handler);
    return () => set!.delete(handler);
  }

  /** Delivers an event to this window's listeners, as the host would. */
  emit(event: string, payload: unknown): void {
    for (const h of [...(this.listeners.get(event) ?? [])]) h({ event, payload });
  }

  listenerCount(event: string): number {
    return this.listeners.get(event)?.size ?? 0;
  }

  calls(cmd: string): Record<string, unknown>[] {
    return this.invocations.filter((i) => i.cmd === cmd).map((i) => i.args);
  }
}

/** Installs a fresh fake bridge as the page's host bridge and returns it. */
export function installFakeBridge(label = "settings"): FakeBridge {
  const bridge = new FakeBridge(label);
  window.__ORVANE__ = bridge;
  return bridge;
}
