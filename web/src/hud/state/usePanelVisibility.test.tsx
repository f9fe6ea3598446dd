import { act, renderHook } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import { installFakeBridge, type FakeBridge } from "../../test/fakeBridge";
import { HUD_VISIBILITY_TOGGLE, usePanelVisibility } from "./usePanelVisibility";
import { defaultVisibility, PREFS_FILE } from "./visibility";

let bridge: FakeBridge;
let openStoreFile: () => void;

const flush = () =>
  act(async () => {
    for (let i = 0; i < 30; i++) await Promise.resolve();
  });
const toggle = (group: string, visible: boolean) => act(() => bridge.emit(HUD_VISIBILITY_TOGGLE, { group, visible }));
const saved = () => bridge.files.get(PREFS_FILE)?.visibility;

beforeEach(() => {
  bridge = installFakeBridge("hud");
  bridge.files.set(PREFS_FILE, { visibility: { ...defaultVisibility(), misc: false, routeMap: false } });
  // The store file opens only when the test says so.
  const opened = new Promise<null>((resolve) => (openStoreFile = () => resolve(null)));
  bridge.on("plugin:store|load", () => opened);
});

describe("tray toggles that come before the stored panel map", () => {
  it("stay applied on top of it, and the save keeps the other stored flags", async () => {
    const { result } = renderHook(() => usePanelVisibility());
    toggle("power", false);
    toggle("misc", true);
    expect(result.current).toEqual({ ...defaultVisibility(), power: false });
    openStoreFile();
    await flush();
    const expected = { ...defaultVisibility(), power: false, misc: true, routeMap: false };
    expect(result.current).toEqual(expected);
    expect(saved()).toEqual(expected);
  });

  it("after the map, a toggle changes only its own flag in the store", async () => {
    const { result } = renderHook(() => usePanelVisibility());
    openStoreFile();
    await flush();
    toggle("rideGraph", false);
    await flush();
    const expected = { ...defaultVisibility(), misc: false, routeMap: false, rideGraph: false };
    expect(result.current).toEqual(expected);
    expect(saved()).toEqual(expected);
  });
});
