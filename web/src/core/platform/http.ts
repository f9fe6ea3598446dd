// HTTP requests made by the host's client on the page's behalf, with cancellation.
import { invoke } from "../bridge";
import { COMMANDS } from "../contract";

export interface HttpRequest {
  method: "GET" | "POST";
  url: string;
  headers?: Record<string, string>;
  body?: string | null;
  signal?: AbortSignal;
}

/** The host's answer for every status; only transport faults reject. */
export interface HttpResponse<T = unknown> {
  status: number;
  /** Status 200..299. */
  ok: boolean;
  /** The body parsed as JSON; null when the text is empty (or only whitespace) or is not JSON. */
  body: T | null;
  /** The raw body as text, "" when empty. */
  text: string;
}

/** Whether the answer carried a body that is not JSON. */
export function isNonJsonBody(res: HttpResponse): boolean {
  return res.body === null && res.text.trim() !== "";
}

let nextRequestId = 1;

function abortError(): DOMException {
  return new DOMException("request aborted", "AbortError");
}

/**
 * Sends a request through the host. Aborting the signal rejects at once with an "AbortError"
 * and tells the host to drop the request.
 */
export function httpFetch<T = unknown>(req: HttpRequest): Promise<HttpResponse<T>> {
  const { signal } = req;
  if (signal?.aborted) return Promise.reject(abortError());
  const requestId = nextRequestId++;
  const pending = invoke(COMMANDS.httpFetch, {
    requestId,
    method: req.method,
    url: req.url,
    headers: req.headers ?? {},
    body: req.body ?? null,
  }) as Promise<HttpResponse<T>>;
  if (!signal) return pending;
  return new Promise((resolve, reject) => {
    const onAbort = () => {
      reject(abortError());
      invoke(COMMANDS.httpCancel, { requestId }).catch(() => {});
    };
    signal.addEventListener("abort", onAbort, { once: true });
    pending.then(resolve, reject).finally(() => signal.removeEventListener("abort", onAbort));
  });
}

export function isAbortError(error: unknown): boolean {
  return error instanceof DOMException && error.name === "AbortError";
}

export interface Deadline {
  /** Aborts once the time is up. */
  signal: AbortSignal;
  /** Disarms the timer; call it when the work has ended either way. */
  clear(): void;
}

/** A signal that aborts `ms` from now. */
export function deadline(ms: number): Deadline {
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(), ms);
  return { signal: abort.signal, clear: () => clearTimeout(timer) };
}

/** Settles as `work` does, or rejects with an "AbortError" as soon as `signal` aborts. */
export function untilAborted<T>(work: Promise<T>, signal: AbortSignal): Promise<T> {
  if (signal.aborted) {
    work.catch(() => {});
    return Promise.reject(abortError());
  }
  return new Promise((resolve, reject) => {
    const onAbort = () => reject(abortError());
    signal.addEventListener("abort", onAbort, { once: true });
    work.then(resolve, reject).finally(() => signal.removeEventListener("abort", onAbort));
  });
}
