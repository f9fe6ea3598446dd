// The ride session engine's driver: wires the host's events and the HUD's asks to the pure
// transitions and carries out their effects (commands, events to the HUD, the poll timer, LAN
// discovery, logs).
import { invoke, listen, type UnlistenFn } from "../bridge";
import { errorText } from "../errorText";
import {
  fire,
  HUD_WINDOW,
  POLL_TICK,
  RECHECK_UPDATE,
  RESEND_SPARKLINE,
  RIDE_DATA,
  SETTINGS_WINDOW,
  sendQuietly,
} from "../events";
import { deadline, isAbortError, untilAborted } from "../platform/http";
import { readRideStream, type RidePublication, type RideStreamResponse } from "../records";
import { apiGet, jsonBody, RIDE_STREAM_PATH } from "../session/api";
import { getValidAccessToken } from "../session/session";
import { IDLE_POLL_INTERVAL_MS, POLL_TIMEOUT_MS } from "./constants";
import { createLanFeed } from "./lanFeed";
import { handleWsMessage, handleWsState } from "./lanMessages";
import { applyRideStream, recheckUpdateIfDue } from "./poll";
import {
  begin,
  handleSparklineAsk,
  initialEngineState,
  restartedState,
  teardownLan,
  type Effect,
  type EngineState,
  type Step,
} from "./state";
import { COMMANDS } from "../contract";
import { createCueFollower } from "../cues/cueFollower";

/** The hops of a trainer sample's road that the engine sees: it takes a LAN frame in, hands the
 *  publication to the bridge and gets control back. */
export type EngineHop = "lan-received" | "published" | "sent";

export interface EngineDeps {
  now(): number;
  getAccessToken(): Promise<string | null>;
  apiGet: typeof apiGet;
  /** Marks a sample at each hop (a benchmark build's console line); nothing when absent. */
  stamp?(hop: EngineHop, carrier: unknown): void;
}

export interface RideEngine {
  startEngine(): void;
  stopEngine(): void;
  pollOnce(): Promise<void>;
  setPollInterval(intervalMs: number): void;
  /** Hands a publication to the HUD, stamped on either side. */
  publish(publication: RidePublication): void;
  /** The engine's current state, for the settings page and tests. */
  state(): EngineState;
}

export const defaultEngineDeps: EngineDeps = { now: () => Date.now(), getAccessToken: getValidAccessToken, apiGet };

export function createRideEngine(deps: EngineDeps = defaultEngineDeps): RideEngine {
  const stamp = deps.stamp ?? (() => {});
  let state = initialEngineState(deps.now());
  // The interval cues follow every publication: the host plays them from the plan it is handed.
  const cues = createCueFollower();
  let pollInFlight = false;
  let pollTickListener: UnlistenFn | null = null;
  let sparklineAskListener: UnlistenFn | null = null;
  // Bumped by every start and stop, so that a poll begun before them changes nothing.
  let generation = 0;

  const lan = createLanFeed({
    getAccessToken: deps.getAccessToken,
    apiGet: (path, token) => deps.apiGet(path, token),
    wantsRetry: () => state.rideActive && !state.wsConnected,
    onMessage: (payload) => {
      stamp("lan-received", payload);
      apply(handleWsMessage(state, payload, deps.now()));
    },
    onLinkState: (linkState) => apply(handleWsState(state, linkState)),
  });

  function publish(publication: RidePublication): void {
    stamp("published", publication);
    sendQuietly(HUD_WINDOW, RIDE_DATA, publication);
    stamp("sent", publication);
  }

  function setPollInterval(intervalMs: number): void {
    invoke(COMMANDS.startPollTimer, { intervalMs }).catch((error: unknown) =>
      console.error("[ride] failed to start poll timer:", errorText(error)),
    );
  }

  function run(effect: Effect): void {
    switch (effect.kind) {
      case "command":
        return fire(effect.cmd);
      case "pollInterval":
        return setPollInterval(effect.ms);
      case "publish":
        return publish(effect.publication);
      case "recheckUpdate":
        return sendQuietly(SETTINGS_WINDOW, RECHECK_UPDATE, {});
      case "discoverLan":
        return void lan.tryConnectWs();
      case "scheduleReconnect":
        return lan.scheduleReconnect();
      case "cancelLanAttempts":
        return lan.cancelAttempts();
      case "warn":
        return console.warn(effect.line);
    }
  }

  function apply(step: Step): void {
    state = step.state;
    step.effects.forEach(run);
    if (step.effects.some((effect) => effect.kind === "publish"))
      cues.follow(state.snapshot, state.lastTrainerSampleAt, state.rideActive, deps.now());
  }

  /** The ride-stream body, or null when the service answered with an error status. */
  async function fetchRideStream(token: string, signal: AbortSignal): Promise<RideStreamResponse | null> {
    const res = await deps.apiGet<unknown>(RIDE_STREAM_PATH, token, signal);
    if (!res.ok) return null;
    const body = readRideStream(jsonBody(res, "ride-stream"));
    if (body === null) throw new Error("ride-stream body is not an object");
    return body;
  }

  async function pollOnce(): Promise<void> {
    if (pollInFlight) return;
    pollInFlight = true;
    const started = generation;
    // One limit for the whole poll: a token refresh that hangs cannot hold the poll either.
    const limit = deadline(POLL_TIMEOUT_MS);
    try {
      apply(recheckUpdateIfDue(state, deps.now()));
      const token = await untilAborted(deps.getAccessToken(), limit.signal);
      if (!token || started !== generation) return;
      const body = await fetchRideStream(token, limit.signal);
      if (body && started === generation) apply(applyRideStream(state, body, deps.now()));
    } catch (error) {
      if (!isAbortError(error)) console.error("[ride] poll error:", errorText(error));
    } finally {
      limit.clear();
      if (started === generation) pollInFlight = false;
    }
  }

  function startEngine(): void {
    generation++;
    pollInFlight = false;
    // A ride cut short by a restart (or by a stop before it) leaves nothing held: the engine
    // begins idle, with the HUD hidden, sleep allowed and no LAN link.
    if (state.rideActive) {
      const step = begin(state);
      teardownLan(step);
      step.effects.push({ kind: "command", cmd: COMMANDS.hideHud }, { kind: "command", cmd: COMMANDS.allowSleep });
      apply(step);
    }
    state = restartedState(state);
    lan.attachLanListeners();
    pollTickListener ??= listen(POLL_TICK, () => void pollOnce());
    sparklineAskListener ??= listen(RESEND_SPARKLINE, () => apply(handleSparklineAsk(state)));
    void pollOnce();
    setPollInterval(IDLE_POLL_INTERVAL_MS);
  }

  function stopEngine(): void {
    generation++;
    pollInFlight = false;
    fire(COMMANDS.stopPollTimer);
    fire(COMMANDS.allowSleep);
    const step = begin(state);
    teardownLan(step);
    apply(step);
    lan.detachLanListeners();
    cues.stop();
    pollTickListener?.();
    pollTickListener = null;
    sparklineAskListener?.();
    sparklineAskListener = null;
  }

  return { startEngine, stopEngine, pollOnce, setPollInterval, publish, state: () => state };
}
