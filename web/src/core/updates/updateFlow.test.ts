import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeBridge, type FakeBridge } from "../../test/fakeBridge";
import { rideHarness } from "../../test/rideHarness";
import { createUpdateFlow, type UpdateFlow } from "./updateFlow";

const CHECK = "plugin:updater|check";
const INSTALL = "plugin:updater|download_and_install";
const RELAUNCH = "plugin:process|relaunch";
const RELEASE = { version: "0.5.0", currentVersion: "0.4.101", date: null, body: null };

const flush = async () => {
  for (let i = 0; i < 30; i++) await Promise.resolve();
};

let host: FakeBridge;
let flow: UpdateFlow;
const shown = () => flow.state().status?.state ?? "none";

beforeEach(() => {
  host = installFakeBridge().on(RELAUNCH, () => null);
  flow = createUpdateFlow();
});
afterEach(() => {
  vi.restoreAllMocks();
});

describe("update checks", () => {
  it.each([
    { answer: () => RELEASE, state: "available" },
    { answer: () => null, state: "up-to-date" },
    {
      answer: () => {
        throw "update endpoint did not respond with a successful status code";
      },
      state: "error",
    },
  ])("a check reports checking, then $state", async ({ answer, state }) => {
    host.on(CHECK, answer);
    const seen: string[] = [];
    flow.subscribe((view) => seen.push(view.status?.state ?? "none"));
    await flow.check();
    expect(seen).toEqual(["checking", state]);
  });

  it("keeps the error's message and the offered version", async () => {
    host.fail(CHECK, "no network");
    await flow.check();
    expect(flow.state().status).toEqual({ state: "error", message: "no network" });
    host.on(CHECK, () => RELEASE);
    await flow.check();
    expect(flow.state().status).toMatchObject({ state: "available", version: "0.5.0" });
  });

  it('runs on focus gain and on "recheck-update", not on focus loss nor after the triggers are removed', async () => {
    host.on(CHECK, () => null);
    const detach = flow.attachTriggers();
    host.emit("orvane://window-focus", true);
    host.emit("orvane://window-focus", false);
    host.emit("recheck-update", {});
    await flush();
    expect(host.calls(CHECK)).toHaveLength(2);
    detach();
    host.emit("orvane://window-focus", true);
    host.emit("recheck-update", {});
    expect(host.calls(CHECK)).toHaveLength(2);
    expect(host.listenerCount("orvane://window-focus") + host.listenerCount("recheck-update")).toBe(0);
  });

  it("a failing check on focus leaves an offered update in place; a check that finds none removes it", async () => {
    host.on(CHECK, () => RELEASE);
    flow.attachTriggers();
    await flow.check();
    host.fail(CHECK, "offline");
    host.emit("orvane://window-focus", true);
    await flush();
    expect(shown()).toBe("available");
    host.on(CHECK, () => null);
    host.emit("orvane://window-focus", true);
    await flush();
    expect(shown()).toBe("up-to-date");
  });

  it("taking a ride up triggers a check", async () => {
    const ride = rideHarness();
    ride.host.on(CHECK, () => null);
    ride.activeRide({ active: false });
    vi.spyOn(console, "error").mockImplementation(() => {});
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const rideFlow = createUpdateFlow();
    rideFlow.attachTriggers();
    await ride.startRide();
    await ride.flush();
    expect(ride.host.calls(CHECK)).toHaveLength(1);
    ride.engine.stopEngine();
  });
});

describe("the install action", () => {
  it("does nothing before an update was offered", async () => {
    await flow.install();
    expect(host.calls(INSTALL)).toEqual([]);
  });

  it("shows downloading, installs and relaunches", async () => {
    let finishInstall = () => {};
    host.on(CHECK, () => RELEASE).on(INSTALL, () => new Promise<void>((resolve) => (finishInstall = resolve)));
    await flow.check();
    const installing = flow.install();
    await flush();
    expect(shown()).toBe("downloading");
    expect(host.calls(RELAUNCH)).toEqual([]);
    finishInstall();
    await installing;
    expect(host.calls(RELAUNCH)).toHaveLength(1);
  });

  it("holds downloading against a background check that fails", async () => {
    host.on(CHECK, () => RELEASE).on(INSTALL, () => new Promise(() => {}));
    await flow.check();
    void flow.install();
    host.fail(CHECK, "offline");
    await flow.check();
    expect(shown()).toBe("downloading");
  });

  it("holds downloading against a background check that finds the update again", async () => {
    host.on(CHECK, () => RELEASE).on(INSTALL, () => new Promise(() => {}));
    await flow.check();
    void flow.install();
    await flow.check();
    expect(shown()).toBe("downloading");
  });

  it("tries the relaunch again when the host refuses it right after the install", async () => {
    vi.useFakeTimers();
    try {
      let refusals = 2;
      host.on(CHECK, () => RELEASE).on(INSTALL, () => null);
      host.on(RELAUNCH, () => {
        if (refusals-- > 0) throw "an update is being installed";
        return new Promise(() => {});
      });
      await flow.check();
      void flow.install();
      await vi.advanceTimersByTimeAsync(2000);
      expect(host.calls(RELAUNCH)).toHaveLength(3);
      expect(shown()).toBe("downloading");
    } finally {
      vi.useRealTimers();
    }
  });

  it.each([
    { step: "install", setup: () => host.fail(INSTALL, "signature did not verify"), relaunches: 0 },
    { step: "relaunch", setup: () => host.on(INSTALL, () => null).fail(RELAUNCH, "cannot restart"), relaunches: 5 },
  ])("a failed $step shows the error; the next check offers the update again", async ({ setup, relaunches }) => {
    vi.useFakeTimers();
    host.on(CHECK, () => RELEASE);
    setup();
    await flow.check();
    const installing = flow.install();
    await vi.advanceTimersByTimeAsync(5000);
    await installing;
    vi.useRealTimers();
    expect(host.calls(RELAUNCH)).toHaveLength(relaunches);
    expect(shown()).toBe("error");
    const check = flow.check();
    expect(shown()).toBe("checking");
    await check;
    expect(shown()).toBe("available");
  });

  it("calls the action of the latest offer", async () => {
    const install = vi.fn(async () => {});
    host.on(CHECK, () => RELEASE).on(INSTALL, install);
    await flow.check();
    await flow.check();
    await flow.install();
    expect(install).toHaveBeenCalledTimes(1);
  });
});
