import { describe, expect, it } from "vitest";
import { emitTo, invoke, listen, windowLabel } from "./bridge";
import { COMMANDS, EVENTS, WINDOWS } from "./contract";
import { installFakeBridge } from "../test/fakeBridge";

describe("bridge", () => {
  it("invokes commands and passes their results and errors through", async () => {
    const host = installFakeBridge()
      .on("start_oauth_loopback", () => 51234)
      .fail("connect_ws", "boom");
    await expect(invoke(COMMANDS.startOauthLoopback, { state: "s".repeat(22) })).resolves.toBe(51234);
    await expect(invoke(COMMANDS.connectWs, { ip: "h", port: 1, code: "c" })).rejects.toBe("boom");
    expect(host.calls("connect_ws")).toEqual([{ ip: "h", port: 1, code: "c" }]);
  });

  it("delivers events to listeners until they are removed", () => {
    const host = installFakeBridge("hud");
    const seen: unknown[] = [];
    const unlisten = listen(EVENTS.rideData, (e) => seen.push(e.payload));
    host.emit("ride-data", { n: 1 });
    unlisten();
    host.emit("ride-data", { n: 2 });
    expect(seen).toEqual([{ n: 1 }]);
    expect(windowLabel()).toBe("hud");
  });

  it("sends events to other windows through the host", async () => {
    const host = installFakeBridge("settings");
    await emitTo(WINDOWS.hud, EVENTS.authRestored, {});
    expect(host.emitted).toEqual([{ target: "hud", event: "auth-restored", payload: {} }]);
  });

  it("fails clearly when no host is there", async () => {
    await expect(invoke(COMMANDS.showHud)).rejects.toThrow("host bridge unavailable");
  });
});

// The type check holds every call to the contract: each line below must fail to compile
// (`npm run typecheck`), or the directive itself is reported.
export function namesOutsideTheContractDoNotBuild(): void {
  // @ts-expect-error a name that is not one of the contract's commands
  void invoke("connect_ws", { ip: "h", port: 1, code: "c" });
  // @ts-expect-error a misspelt command key
  void invoke(COMMANDS.conectWs);
  // @ts-expect-error a command's arguments missing
  void invoke(COMMANDS.connectWs);
  // @ts-expect-error an argument of the wrong type
  void invoke(COMMANDS.connectWs, { ip: "h", port: "1", code: "c" });
  // @ts-expect-error arguments for a command that takes none
  void invoke(COMMANDS.showHud, { now: true });
  // @ts-expect-error an event name that is not the contract's
  listen("ride_data", () => {});
  // @ts-expect-error a payload of another event's shape
  void emitTo(WINDOWS.hud, EVENTS.hudSizeChange, { group: "power", visible: true });
  // @ts-expect-error a window that is no window
  void emitTo("tray", EVENTS.authRestored, {});
  listen(EVENTS.hudSizeChange, ({ payload }) => {
    // @ts-expect-error a received payload is checked before use
    const percent: number = payload?.percent;
    void percent;
  });
}
