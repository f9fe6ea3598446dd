import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from "vitest";
import { createLanFeed } from "./lanFeed";
import { ACTIVE_RIDE, rideHarness, type RideHarness } from "../../test/rideHarness";

const T0 = Date.UTC(2026, 2, 1, 8, 0, 0);
const discovery = { active: true, wsHost: "192.168.1.20", wsPort: 8765, pairingCode: "PAIR-4711" };

let h: RideHarness;
let warn: MockInstance<typeof console.warn>;

const warnings = () => warn.mock.calls.map((args) => args.map(String).join(" "));

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(T0);
  warn = vi.spyOn(console, "warn").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
  h = rideHarness();
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("discovery", () => {
  it("connects to the address the service gives, and never logs the pairing code", async () => {
    h.activeRide(discovery);
    await h.startRide();
    expect(h.host.calls("connect_ws")).toEqual([{ ip: "192.168.1.20", port: 8765, code: "PAIR-4711" }]);
    expect(warnings()).toEqual([
      "[tryConnectWs] entry",
      "[tryConnectWs] discovery active=true wsHost=192.168.1.20 wsPort=8765 pairingCode=present",
      "[tryConnectWs] invoking connect_ws",
      "[tryConnectWs] connect_ws invoke resolved",
    ]);
    expect(warnings().join("\n")).not.toContain("PAIR-4711");
    await vi.advanceTimersByTimeAsync(10_000);
    expect(h.host.requests(ACTIVE_RIDE)).toHaveLength(1);
  });

  it.each([
    {
      name: "port 0",
      answer: { ...discovery, wsPort: 0 },
      line: "[tryConnectWs] discovery incomplete, scheduling reconnect",
    },
    {
      name: "no ride",
      answer: { ...discovery, active: false },
      line: "[tryConnectWs] discovery incomplete, scheduling reconnect",
    },
    {
      name: "empty host",
      answer: { ...discovery, wsHost: "" },
      line: "[tryConnectWs] discovery incomplete, scheduling reconnect",
    },
    {
      name: "no code",
      answer: { ...discovery, pairingCode: null },
      line: "[tryConnectWs] discovery incomplete, scheduling reconnect",
    },
    {
      name: "error status",
      answer: { status: 503 },
      line: "[tryConnectWs] active-ride status 503, scheduling reconnect",
    },
    {
      name: "body not an object",
      answer: { status: 200, body: "x" },
      line: "[tryConnectWs] outer throw: active-ride body is not an object",
    },
    {
      name: "body not JSON",
      answer: { status: 200, text: "<html/>" },
      line: "[tryConnectWs] outer throw: active-ride answer is not JSON",
    },
  ])("$name: logged, retried once 3000 ms later", async ({ answer, line }) => {
    h.activeRide(answer);
    await h.startRide();
    expect(h.host.calls("connect_ws")).toEqual([]);
    expect(warnings()).toContain(line);
    await vi.advanceTimersByTimeAsync(2999);
    expect(h.host.requests(ACTIVE_RIDE)).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(h.host.requests(ACTIVE_RIDE)).toHaveLength(2);
  });

  it("retries when connect_ws fails, logging the error", async () => {
    h.activeRide(discovery);
    h.host.fail("connect_ws", "bad address");
    await h.startRide();
    expect(warnings()).toContain("[tryConnectWs] connect_ws invoke threw: bad address");
    await vi.advanceTimersByTimeAsync(3000);
    expect(h.host.calls("connect_ws")).toHaveLength(2);
  });

  it("without a token: logged and retried", async () => {
    const feed = createLanFeed({
      getAccessToken: async () => null,
      apiGet: vi.fn(),
      wantsRetry: () => true,
      onMessage: vi.fn(),
      onLinkState: vi.fn(),
    });
    await feed.tryConnectWs();
    expect(warnings()).toEqual(["[tryConnectWs] entry", "[tryConnectWs] no token, scheduling reconnect"]);
    await vi.advanceTimersByTimeAsync(3000);
    expect(warnings().filter((l) => l === "[tryConnectWs] entry")).toHaveLength(2);
    feed.cancelAttempts();
  });
});

describe("the reconnect timer", () => {
  it("arms once for many failures; one discovery follows", async () => {
    h.activeRide({ status: 500 });
    await h.startRide();
    h.host.emit("ws-state", { state: "closed" });
    h.host.emit("ws-state", { state: "closed" });
    await vi.advanceTimersByTimeAsync(3000);
    expect(h.host.requests(ACTIVE_RIDE)).toHaveLength(2);
  });

  it("does nothing when it fires after the ride ended", async () => {
    h.activeRide({ status: 500 });
    await h.startRide();
    h.host.emit("ws-message", { type: "ride_state", state: "stopped" });
    h.host.emit("ws-state", { state: "closed" });
    await vi.advanceTimersByTimeAsync(10_000);
    expect(h.host.requests(ACTIVE_RIDE)).toHaveLength(1);
  });

  it("stops once the LAN feed is live", async () => {
    h.activeRide({ status: 500 });
    await h.startRide();
    h.host.emit("ws-message", { type: "trainer_data", elapsedSeconds: 61 });
    await vi.advanceTimersByTimeAsync(10_000);
    expect(h.host.requests(ACTIVE_RIDE)).toHaveLength(1);
  });
});

describe("link states", () => {
  it("'closed' during a ride returns to the server feed and retries; without a ride it schedules nothing", async () => {
    h.activeRide(discovery);
    h.rideStream({ active: false });
    h.engine.startEngine();
    await h.flush();
    h.host.emit("ws-state", { state: "closed" });
    await vi.advanceTimersByTimeAsync(10_000);
    expect(h.host.requests(ACTIVE_RIDE)).toHaveLength(0);

    await h.startRide();
    h.host.emit("ws-message", { type: "trainer_data", elapsedSeconds: 61 });
    h.host.emit("ws-state", { state: "closed" });
    expect(h.engine.state()).toMatchObject({ wsConnected: false, transport: "server" });
    await vi.advanceTimersByTimeAsync(3000);
    expect(h.host.requests(ACTIVE_RIDE)).toHaveLength(2);
  });

  it.each(["connecting", "open"])("'%s' changes nothing", async (state) => {
    h.activeRide(discovery);
    await h.startRide();
    const before = h.engine.state();
    h.host.emit("ws-state", { state });
    expect(h.engine.state()).toBe(before);
  });
});

describe("LAN messages", () => {
  beforeEach(async () => {
    h.activeRide(discovery);
    await h.startRide({ elapsedSeconds: 60, power: 200, ftp: 250 });
  });

  it("trainer_data is stored whole, makes the feed live and clears a stale hold", async () => {
    h.rideStream({ active: false, state: { state: "paused" } });
    vi.setSystemTime(T0 + 5000);
    await h.poll();
    expect(h.published().at(-1)?.feedStale).toBe(true);
    const message = { type: "trainer_data", elapsedSeconds: 66.4, power: 250, note: "carried" };
    h.host.emit("ws-message", message);
    expect(h.published().at(-1)).toMatchObject({ trainerData: message, transport: "lan", feedStale: false });
    expect(h.published().at(-1)).toMatchObject({ sparkline: [{ elapsed: 66 }], sparklineFrom: 1 });
  });

  it.each([
    { message: { type: "interval_change", index: 2, label: "Cooldown" }, field: "interval" },
    { message: { type: "workout_plan", intervals: [] }, field: "workoutPlan" },
    { message: { type: "ride_state", state: "paused" }, field: "rideState", value: "paused" },
  ])("$message.type replaces the snapshot's $field and publishes", ({ message, field, value }) => {
    h.host.emit("ws-message", message);
    expect(h.published().at(-1)?.[field as "interval"]).toEqual(value ?? message);
  });

  it.each([{ type: "auth_result", success: true }, { type: "auth_result" }, { type: "battery" }, null, "text"])(
    "%j changes nothing",
    (message) => {
      const before = h.engine.state();
      h.host.emit("ws-message", message);
      expect(h.engine.state()).toBe(before);
      expect(h.commands()).toEqual([]);
    },
  );

  it("auth_result false tears the link down without a retry", async () => {
    h.host.emit("ws-message", { type: "trainer_data", elapsedSeconds: 61 });
    h.clear();
    h.host.emit("ws-message", { type: "auth_result", success: false });
    expect(h.commands()).toEqual(["disconnect_ws"]);
    expect(h.engine.state()).toMatchObject({ wsConnected: false, transport: "server", rideActive: true });
    expect(h.published()).toEqual([]);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(h.host.requests(ACTIVE_RIDE)).toHaveLength(1);
  });

  it("ride_state stopped ends the ride", () => {
    h.host.emit("ws-message", { type: "ride_state", state: "stopped" });
    expect(h.commands()).toEqual(["disconnect_ws", "hide_hud", "allow_sleep", "start_poll_timer 3000"]);
    expect(h.published().at(-1)?.rideState).toBe("stopped");
  });
});

describe("a link of a ride that is over", () => {
  it.each([
    {
      name: "a late trainer_data",
      event: "ws-message",
      payload: { type: "trainer_data", elapsedSeconds: 900, power: 321 },
    },
    { name: "a late ride_state", event: "ws-message", payload: { type: "ride_state", state: "stopped" } },
    { name: "a late closed state", event: "ws-state", payload: { state: "closed" } },
  ])("$name changes nothing and publishes nothing", async ({ event, payload }) => {
    h.activeRide(discovery);
    await h.startRide();
    h.host.emit("ws-message", { type: "ride_state", state: "stopped" });
    const ended = h.engine.state();
    h.clear();
    h.host.emit(event, payload);
    expect(h.engine.state()).toBe(ended);
    expect(h.published()).toEqual([]);
    expect(h.commands()).toEqual([]);
  });

  it("cannot keep the next ride off the cloud feed nor stop its retries", async () => {
    h.activeRide(discovery);
    await h.startRide({ elapsedSeconds: 60, power: 200, ftp: 250 });
    h.host.emit("ws-message", { type: "trainer_data", elapsedSeconds: 61, power: 200 });
    h.host.emit("ws-message", { type: "ride_state", state: "stopped" });
    h.host.emit("ws-message", { type: "trainer_data", elapsedSeconds: 62, power: 999 });
    vi.setSystemTime(T0 + 10_000);
    h.activeRide({ status: 503 });
    h.rideStream({ active: true, state: { state: "started" }, data: { elapsedSeconds: 5, power: 150 } });
    await h.poll();
    await h.flush();
    expect(h.engine.state()).toMatchObject({ rideActive: true, wsConnected: false, transport: "server" });
    expect(h.published().at(-1)?.trainerData).toEqual({ elapsedSeconds: 5, power: 150 });
    h.rideStream({ active: true, data: { elapsedSeconds: 6, power: 160 } });
    await h.poll();
    expect(h.published().at(-1)?.trainerData).toEqual({ elapsedSeconds: 6, power: 160 });
    await vi.advanceTimersByTimeAsync(3000);
    expect(h.host.requests(ACTIVE_RIDE)).toHaveLength(3);
  });

  it.each([
    {
      name: "the ride ends",
      end: (x: RideHarness) => x.host.emit("ws-message", { type: "ride_state", state: "stopped" }),
    },
    { name: "the rider signs out", end: (x: RideHarness) => x.engine.stopEngine() },
  ])("a discovery still on its way when $name opens no link and schedules nothing", async ({ end }) => {
    let answer!: (a: { status: number; body: unknown }) => void;
    h.host.route(ACTIVE_RIDE, () => new Promise((resolve) => (answer = resolve)));
    await h.startRide();
    end(h);
    answer({ status: 200, body: discovery });
    await h.flush();
    expect(h.host.calls("connect_ws")).toEqual([]);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(h.host.requests(ACTIVE_RIDE)).toHaveLength(1);
  });
});
