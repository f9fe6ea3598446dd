// The one way the UI talks to the host: commands, events and events between windows.
// The host injects `window.__ORVANE__` (see docs/bridge.md); tests install a fake one.
import {
  COMMANDS,
  type CommandArgs,
  type CommandKey,
  type CommandName,
  type CommandResult,
  type EventKey,
  type EventName,
  type EventPayloads,
  type Received,
  type WindowLabel,
} from "./contract";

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

/** A command's arguments as `invoke` takes them: none, or its argument object. */
export type ArgsOf<K extends CommandKey> = CommandArgs<K> extends undefined ? [] : [args: CommandArgs<K>];

/** Invokes a host command; rejects with the host's error string. */
export async function invoke<K extends CommandKey>(cmd: CommandName<K>, ...args: ArgsOf<K>): Promise<CommandResult<K>> {
  const [argObject] = args as [Record<string, unknown>?];
  return (await transport().invoke(cmd, argObject ?? {})) as CommandResult<K>;
}

/**
 * Listens to a named event sent to this window; returns the function that removes the listener.
 * The handler gets the payload unchecked (see `Received`).
 */
export function listen<K extends EventKey>(
  event: EventName<K>,
  handler: (event: HostEvent<Received<EventPayloads[K]>>) => void,
): UnlistenFn {
  return transport().listen(event, handler as (event: HostEvent<unknown>) => void);
}

/** Sends an event to the window with the given label, through the host. */
export async function emitTo<K extends EventKey>(
  target: WindowLabel,
  event: EventName<K>,
  payload: EventPayloads[K],
): Promise<void> {
  await invoke(COMMANDS.eventEmitTo, { target, event, payload });
}

/** The label of the window this page runs in. */
export function windowLabel(): string {
  return transport().label;
}
