import { describe, expect, it } from "vitest";
import { emitTo, invoke, listen, windowLabel } from "./bridge";
import { installFakeBridge } from "../test/fakeBridge";

describe("bridge", () => {
  it("invokes commands and passes their results and errors through", async () => {
    const host = installFakeBridge().on("start_oauth_loopback", () => 51234).fail("connect_ws", "boom");
    await expect(invoke<number>("start_oauth_loopback")).resolves.toBe(51234);
    await expect(invoke("connect_ws", { ip: "h", port: 1, code: "c" })).rejects.toBe("boom");
    expect(host.calls("connect_ws")).toEqual([{ ip: "h", port: 1, code: "c" }]);
  });

  it("delivers events to listeners until they are removed", () => {
    const host = installFakeBridge("hud");
    const seen: unknown[] = [];
    const unlisten = listen("ride-data", (e) => seen.push(e.payload));
    host.emit("ride-data", { n: 1 });
    unlisten();
    host.emit("ride-data", { n: 2 });
    expect(seen).toEqual([{ n: 1 }]);
    expect(windowLabel()).toBe("hud");
  });

  it("sends events to other windows through the host", async () => {
    const host = installFakeBridge("settings");
    await emitTo("hud", "auth-restored");
    expect(host.emitted).toEqual([{ target: "hud", event: "auth-restored", payload: {} }]);
  });

  it("fails clearly when no host is there", async () => {
    await expect(invoke("show_hud")).rejects.toThrow("host bridge unavailable");
  });
});
