import { act, renderHook } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import { installFakeBridge, type FakeBridge } from "../../test/fakeBridge";
import { rideSnapshot } from "../test/rideFixtures";
import { useHudState } from "./useHudState";

let bridge: FakeBridge;

beforeEach(() => {
  bridge = installFakeBridge("hud");
});

const asks = () => bridge.emitted.filter((e) => e.event === "resend-sparkline" && e.target === "settings").length;
const publish = (sparklineFrom: number, seconds: number[], sparklineId = 1) =>
  act(() =>
    bridge.emit("ride-data", {
      ...rideSnapshot(),
      sparkline: seconds.map((elapsed) => ({ elapsed, powerPct: 80, heartRate: 130 })),
      sparklineId,
      sparklineFrom,
    }),
  );

describe("useHudState", () => {
  it("asks for the whole sparkline when it loads, and again only when a publication does not fit", async () => {
    const { result } = renderHook(() => useHudState());
    await act(async () => {});
    expect(asks()).toBe(1);
    publish(0, [1, 2]);
    publish(2, [3]);
    expect(asks()).toBe(1);
    publish(5, [6]);
    expect(asks()).toBe(2);
    expect(result.current.snapshot.sparkline.map((p) => p.elapsed)).toEqual([1, 2, 3]);
    publish(0, [1, 2, 3, 4, 5, 6], 2);
    publish(6, [7], 2);
    expect(asks()).toBe(2);
    expect(result.current.snapshot.sparkline.map((p) => p.elapsed)).toEqual([1, 2, 3, 4, 5, 6, 7]);
  });

  it("asks again when the view is mounted anew", async () => {
    const first = renderHook(() => useHudState());
    publish(0, [1, 2]);
    first.unmount();
    const second = renderHook(() => useHudState());
    await act(async () => {});
    expect(asks()).toBe(2);
    expect(second.result.current.snapshot.sparkline).toEqual([]);
  });
});
