// The UI's names for what crosses the bridge between the two pages and the host (all from the
// shared contract), and the fire-and-forget helpers for commands and events whose failure is a side matter.
import { emitTo, invoke } from "./bridge";
import {
  EVENTS,
  WINDOWS,
  type EventKey,
  type EventName,
  type EventPayloads,
  type PlainCommand,
  type WindowLabel,
} from "./contract";

export const HUD_WINDOW = WINDOWS.hud;
export const SETTINGS_WINDOW = WINDOWS.settings;

/** Events from the host to the settings page. */
export const POLL_TICK = EVENTS.pollTick;
export const WS_MESSAGE = EVENTS.wsMessage;
export const WS_STATE = EVENTS.wsState;
export const OAUTH_TOKENS = EVENTS.oauthTokens;
/** Events between the two pages. */
export const RIDE_DATA = EVENTS.rideData;
export const AUTH_SIGNED_OUT = EVENTS.authSignedOut;
export const AUTH_RESTORED = EVENTS.authRestored;
export const RECHECK_UPDATE = EVENTS.recheckUpdate;
/** The HUD asks the engine to send the whole sparkline with its next "ride-data". */
export const RESEND_SPARKLINE = EVENTS.resendSparkline;
/** From the tray (and the settings page) to the HUD. */
export const HUD_VISIBILITY_TOGGLE = EVENTS.hudVisibilityToggle;
export const HUD_SIZE_CHANGE = EVENTS.hudSizeChange;
export const HUD_DISPLAY_CHANGE = EVENTS.hudDisplayChange;

/** A host command without arguments whose failure is ignored. */
export type QuietCommand = PlainCommand;

/** Invokes a command without waiting for it; a failure is ignored. */
export function fire(cmd: QuietCommand): void {
  invoke(cmd).catch(() => {});
}

/** Sends an event to a window without waiting for it; a failure is ignored. */
export function sendQuietly<K extends EventKey>(
  target: WindowLabel,
  event: EventName<K>,
  payload: EventPayloads[K],
): void {
  emitTo(target, event, payload).catch(() => {});
}
