import { act, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from "vitest";
import { installFakeBridge, type FakeBridge } from "../test/fakeBridge";
import { HudView } from "./HudView";
import { rideSnapshot } from "./test/rideFixtures";

// The power tiles fail to draw for one poisoned value, standing in for a fault in any one tile.
const POISONED_POWER = 666;
vi.mock("./tiles/MainTiles", async (importOriginal) => {
  const original = await importOriginal<typeof import("./tiles/MainTiles")>();
  return {
    MainTiles: (props: Parameters<typeof original.MainTiles>[0]) => {
      if (props.layer.trainerData?.power === POISONED_POWER) throw new Error("poisoned tile");
      return original.MainTiles(props);
    },
  };
});

let bridge: FakeBridge;
let error: MockInstance<typeof console.error>;

beforeEach(() => {
  bridge = installFakeBridge("hud");
  error = vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

const bolt = () => document.querySelector('[data-glyph="bolt"]');
const send = (power: number) => act(() => bridge.emit("ride-data", rideSnapshot({ elapsedSeconds: 65, power })));
const regionLogs = () => error.mock.calls.filter(([line]) => String(line).startsWith("[hud]"));

describe("a fault in one HUD region", () => {
  it("blanks only that region, logs once, and the region comes back with a sound snapshot", async () => {
    render(<HudView />);
    await act(async () => {});
    send(POISONED_POWER);
    expect(bolt()).toBeNull();
    expect(screen.getByText("Time Elapsed")).toBeInTheDocument();
    act(() => bridge.emit("ride-data", rideSnapshot({ elapsedSeconds: 66, power: POISONED_POWER })));
    expect(regionLogs()).toEqual([["[hud] the top-right region failed to draw:", "poisoned tile"]]);
    send(200);
    expect(bolt()).not.toBeNull();
  });
});
