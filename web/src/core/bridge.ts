// The one way the UI talks to the host: commands, events and events between windows.
// The host injects `window.__ORVANE__` (see docs/bridge.md); tests install a fake one.
import { COMMANDS } from "./contract";

export type UnlistenFn = () => void;

export interface HostEvent<T> {
  event: string;
  payload: T;
}

export interface BridgeTransport {
  label: string;
  invoke(cmd: string, args: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (event: HostEvent<unknown>) => void): UnlistenFn;
}

declare global {
  interface Window {
    __ORVANE__?: BridgeTransport;
  }
}

function transport(): BridgeTransport {
  const t = window.__ORVANE__;
  if (!t) throw new Error("host bridge unavailable");
  return t;
}

/** Invokes a host command; rejects with the host's error string. */
export async function invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  return (await transport().invoke(cmd, args)) as T;
}

/** Listens to a named event sent to this window; returns the function that removes the listener. */
export function listen<T = unknown>(event: string, handler: (event: HostEvent<T>) => void): UnlistenFn {
  return transport().listen(event, handler as (event: HostEvent<unknown>) => void);
}

/** Sends an event to the window with the given label, through the host. */
export async function emitTo(target: string, event: string, payload: unknown = {}): Promise<void> {
  await invoke(COMMANDS.eventEmitTo, { target, event, payload });
}

/** The label of the window this page runs in. */
export function windowLabel(): string {
  return transport().label;
}
