// The LAN feed's effects: discovery of the trainer application through the service, the single
// reconnect timer, and the listeners for the host link's messages and states.
import { invoke, listen, type UnlistenFn } from "../bridge";
import { errorText } from "../errorText";
import { WS_MESSAGE, WS_STATE } from "../events";
import type { ActiveRideResponse } from "../records";
import { ACTIVE_RIDE_PATH, jsonBody, type ApiResponse } from "../session/api";
import { LAN_RECONNECT_DELAY_MS } from "./constants";
import { COMMANDS } from "../contract";

export interface LanFeedDeps {
  getAccessToken(): Promise<string | null>;
  apiGet<T>(path: string, token: string): Promise<ApiResponse<T>>;
  /** Whether a retry still makes sense: a ride is taken up and the LAN feed is not live. */
  wantsRetry(): boolean;
  onMessage(payload: unknown): void;
  onLinkState(state: unknown): void;
}

export interface LanFeed {
  tryConnectWs(): Promise<void>;
  scheduleReconnect(): void;
  /** Cancels the pending retry, and makes every discovery still on its way end without a link. */
  cancelAttempts(): void;
  attachLanListeners(): void;
  detachLanListeners(): void;
}

const log = (...parts: unknown[]) => console.warn(...parts);

function nonEmpty(value: unknown): value is string {
  return typeof value === "string" && value !== "";
}

function isPort(value: unknown): value is number {
  return typeof value === "number" && Number.isInteger(value) && value > 0 && value <= 65535;
}

export function createLanFeed(deps: LanFeedDeps): LanFeed {
  let reconnectTimer: ReturnType<typeof setTimeout> | null = null;
  let lanListeners: UnlistenFn[] = [];
  // Bumped by every cancel: a discovery begun before it belongs to a ride that is over.
  let attemptEpoch = 0;

  function scheduleReconnect(): void {
    if (reconnectTimer !== null) return;
    reconnectTimer = setTimeout(() => {
      reconnectTimer = null;
      if (deps.wantsRetry()) void tryConnectWs();
    }, LAN_RECONNECT_DELAY_MS);
  }

  function cancelAttempts(): void {
    if (reconnectTimer !== null) clearTimeout(reconnectTimer);
    reconnectTimer = null;
    attemptEpoch++;
  }

  async function connect(
    ride: ActiveRideResponse & { wsHost: string; wsPort: number; pairingCode: string },
    cancelled: () => boolean,
  ): Promise<void> {
    log("[tryConnectWs] invoking connect_ws");
    try {
      await invoke(COMMANDS.connectWs, { ip: ride.wsHost, port: ride.wsPort, code: ride.pairingCode });
      log("[tryConnectWs] connect_ws invoke resolved");
    } catch (error) {
      log("[tryConnectWs] connect_ws invoke threw:", errorText(error));
      if (!cancelled()) scheduleReconnect();
    }
  }

  /** One discovery attempt; every failed step schedules a retry. */
  async function tryConnectWs(): Promise<void> {
    log("[tryConnectWs] entry");
    const epoch = attemptEpoch;
    const cancelled = () => {
      if (epoch === attemptEpoch) return false;
      log("[tryConnectWs] cancelled: the ride is over");
      return true;
    };
    try {
      const token = await deps.getAccessToken();
      if (cancelled()) return;
      if (!token) {
        log("[tryConnectWs] no token, scheduling reconnect");
        scheduleReconnect();
        return;
      }
      const res = await deps.apiGet<ActiveRideResponse | null>(ACTIVE_RIDE_PATH, token);
      if (cancelled()) return;
      if (!res.ok) {
        log(`[tryConnectWs] active-ride status ${res.status}, scheduling reconnect`);
        scheduleReconnect();
        return;
      }
      const body = jsonBody(res, "active-ride");
      if (typeof body !== "object" || body === null) throw new Error("active-ride body is not an object");
      const { active, wsHost, wsPort, pairingCode } = body;
      const code = nonEmpty(pairingCode) ? "present" : "absent";
      log(`[tryConnectWs] discovery active=${active} wsHost=${wsHost} wsPort=${wsPort} pairingCode=${code}`);
      if (active === true && nonEmpty(wsHost) && isPort(wsPort) && nonEmpty(pairingCode)) {
        await connect({ active, wsHost, wsPort, pairingCode }, cancelled);
        return;
      }
      log("[tryConnectWs] discovery incomplete, scheduling reconnect");
      scheduleReconnect();
    } catch (error) {
      if (cancelled()) return;
      log("[tryConnectWs] outer throw:", errorText(error));
      scheduleReconnect();
    }
  }

  return {
    tryConnectWs,
    scheduleReconnect,
    cancelAttempts,
    attachLanListeners() {
      if (lanListeners.length > 0) return;
      lanListeners = [
        listen(WS_MESSAGE, ({ payload }) => deps.onMessage(payload)),
        listen(WS_STATE, ({ payload }) => deps.onLinkState((payload as { state?: unknown } | null)?.state)),
      ];
    },
    detachLanListeners() {
      lanListeners.forEach((remove) => remove());
      lanListeners = [];
    },
  };
}
