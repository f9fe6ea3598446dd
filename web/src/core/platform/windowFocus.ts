// Focus changes of this page's window.
import { listen, type UnlistenFn } from "../bridge";
import { EVENTS } from "../contract";

/** Calls `handler` with true when the window gains focus and false when it loses it. */
export function onWindowFocus(handler: (focused: boolean) => void): UnlistenFn {
  return listen(EVENTS.windowFocus, ({ payload }) => handler(payload === true));
}
