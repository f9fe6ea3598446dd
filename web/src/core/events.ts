// The names that cross the bridge between the two pages and the host, and the fire-and-forget
// helpers for commands and events whose failure is a side matter.
import { emitTo, invoke } from "./bridge";

export const HUD_WINDOW = "hud";
export const SETTINGS_WINDOW = "settings";

/** Events from the host to the settings page. */
export const POLL_TICK = "poll-tick";
export const WS_MESSAGE = "ws-message";
export const WS_STATE = "ws-state";
export const OAUTH_TOKENS = "oauth-tokens";
/** Events between the two pages. */
export const RIDE_DATA = "ride-data";
export const AUTH_SIGNED_OUT = "auth-signed-out";
export const AUTH_RESTORED = "auth-restored";
export const RECHECK_UPDATE = "recheck-update";
/** The HUD asks the engine to send the whole sparkline with its next "ride-data". */
export const RESEND_SPARKLINE = "resend-sparkline";

/** Host commands whose failure is ignored. */
export type QuietCommand = "show_hud" | "hide_hud" | "prevent_sleep" | "allow_sleep" | "stop_poll_timer" | "disconnect_ws";

/** Invokes a command without waiting for it; a failure is ignored. */
export function fire(cmd: QuietCommand): void {
  invoke(cmd).catch(() => {});
}

/** Sends an event to a window without waiting for it; a failure is ignored. */
export function sendQuietly(target: string, event: string, payload: unknown = {}): void {
  emitTo(target, event, payload).catch(() => {});
}
