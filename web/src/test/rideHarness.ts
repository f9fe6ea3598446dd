// A ride session engine on the fake bridge, with a fixed token and scripted service answers.
import { afterEach, beforeEach, vi } from "vitest";
import { createRideEngine, type EngineDeps, type RideEngine } from "../core/ride/engine";
import { apiGet } from "../core/session/api";
import type { ActiveRideResponse, RidePublication, RideStreamResponse, TrainerSample } from "../core/records";
import { installFakeBridge, type FakeAnswer, type FakeBridge } from "./fakeBridge";

/**
 * For tests that drive the engine through many steps: fake timers from `start` before each test,
 * the engine's warnings and errors kept off the console, real timers and mocks back after it.
 */
export function useQuietFakeClock(start: number): void {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(start);
    vi.spyOn(console, "warn").mockImplementation(() => {});
    vi.spyOn(console, "error").mockImplementation(() => {});
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });
}

export const RIDE_STREAM = "GET /api/v1/ride-stream";
export const ACTIVE_RIDE = "GET /api/v1/active-ride";

/** Commands of the application, as opposed to platform facilities. */
export const APP_COMMANDS = [
  "show_hud",
  "hide_hud",
  "prevent_sleep",
  "allow_sleep",
  "start_poll_timer",
  "stop_poll_timer",
  "connect_ws",
  "disconnect_ws",
];

export interface RideHarness {
  host: FakeBridge;
  engine: RideEngine;
  /** Sets what the ride stream answers from now on (a body means status 200). */
  rideStream(answer: RideStreamResponse | FakeAnswer | (() => Promise<FakeAnswer>)): void;
  activeRide(answer: ActiveRideResponse | FakeAnswer): void;
  /** Runs one poll to its end. */
  poll(): Promise<void>;
  /** Lets every pending promise chain run. */
  flush(): Promise<void>;
  /** Application commands invoked since the last `clear`, as "name" or "name intervalMs". */
  commands(): string[];
  /** Publications sent to the HUD since the last `clear`. */
  published(): RidePublication[];
  /** Events sent, other than "ride-data", since the last `clear`. */
  sent(): string[];
  clear(): void;
  /** Starts the engine, takes a ride up with the given sample and clears the record of what happened. */
  startRide(data?: TrainerSample, extra?: Partial<RideStreamResponse>): Promise<void>;
}

function isAnswer(value: object): value is FakeAnswer {
  return "status" in value && !("active" in value);
}

export interface RideHarnessOptions {
  /** The token every request is given (default "access-token"). */
  token?: string | null;
  /** Replaces the token source altogether. */
  getAccessToken?: () => Promise<string | null>;
  /** The engine's hop stamps (none by default). */
  stamp?: EngineDeps["stamp"];
}

export function rideHarness(options: RideHarnessOptions = {}): RideHarness {
  const host = installFakeBridge("settings");
  for (const cmd of [...APP_COMMANDS, "plugin:http|cancel"]) host.on(cmd, () => null);
  const token = options.token === undefined ? "access-token" : options.token;
  const engine = createRideEngine({
    now: () => Date.now(),
    getAccessToken: options.getAccessToken ?? (async () => token),
    apiGet,
    stamp: options.stamp,
  });
  let invocationMark = 0;
  let emittedMark = 0;

  const flush = async () => {
    for (let i = 0; i < 50; i++) await Promise.resolve();
  };

  const harness: RideHarness = {
    host,
    engine,
    rideStream(answer) {
      host.route(
        RIDE_STREAM,
        typeof answer === "function" ? answer : () => (isAnswer(answer) ? answer : { status: 200, body: answer }),
      );
    },
    activeRide(answer) {
      host.route(ACTIVE_RIDE, () => (isAnswer(answer) ? answer : { status: 200, body: answer }));
    },
    poll: () => engine.pollOnce(),
    flush,
    commands: () =>
      host.invocations
        .slice(invocationMark)
        .filter((i) => APP_COMMANDS.includes(i.cmd))
        .map((i) => (i.cmd === "start_poll_timer" ? `${i.cmd} ${String(i.args.intervalMs)}` : i.cmd)),
    published: () =>
      host.emitted
        .slice(emittedMark)
        .filter((e) => e.event === "ride-data")
        .map((e) => e.payload as RidePublication),
    sent: () =>
      host.emitted
        .slice(emittedMark)
        .filter((e) => e.event !== "ride-data")
        .map((e) => `${e.event} → ${e.target}`),
    clear() {
      invocationMark = host.invocations.length;
      emittedMark = host.emitted.length;
    },
    async startRide(data = { elapsedSeconds: 60, power: 200, ftp: 250 }, extra = {}) {
      harness.rideStream({ active: true, state: { state: "started" }, data, ...extra });
      engine.startEngine();
      await flush();
      if (!engine.state().rideActive) throw new Error("ride was not taken up");
      harness.clear();
    },
  };
  return harness;
}
