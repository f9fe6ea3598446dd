import { act, renderHook } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import { installFakeBridge, type FakeBridge } from "../../test/fakeBridge";
import { HUD_SIZE_CHANGE, HUD_SIZE_KEY, readHudSize } from "./hudSize";
import { loadHudSize } from "../state/panelPrefs";
import { useHudSize } from "./useHudSize";
import { PREFS_FILE, VISIBILITY_KEY } from "../state/visibility";

let bridge: FakeBridge;
const flush = () =>
  act(async () => {
    for (let i = 0; i < 30; i++) await Promise.resolve();
  });

beforeEach(() => {
  bridge = installFakeBridge("hud");
});

describe("the stored size", () => {
  const cases: [string, Record<string, unknown> | undefined, number][] = [
    ["no file", undefined, 100],
    ["a file from before sizes (panel map only)", { [VISIBILITY_KEY]: { power: false } }, 100],
    ["100", { hudSize: 100 }, 100],
    ["125", { hudSize: 125 }, 125],
    ["150", { hudSize: 150 }, 150],
    ["200", { hudSize: 200 }, 200],
    ["a size between the four", { hudSize: 175 }, 100],
    ["a string", { hudSize: "150" }, 100],
    ["a fraction", { hudSize: 1.5 }, 100],
    ["null", { hudSize: null }, 100],
    ["huge", { hudSize: 1e9 }, 100],
    ["negative", { hudSize: -200 }, 100],
    ["an object", { hudSize: { percent: 150 } }, 100],
    ["an array", { hudSize: [150] }, 100],
  ];
  it.each(cases)("%s reads as %i %%", async (_name, file, expected) => {
    if (file) bridge.files.set(PREFS_FILE, file);
    expect(await loadHudSize()).toBe(expected);
  });

  it("is 100 % when the store cannot be read", async () => {
    bridge.fail("plugin:store|load", "unreadable");
    expect(await loadHudSize()).toBe(100);
  });

  it.each([NaN, Infinity, true, undefined, "200 "])("a received %s is 100 %%", (value) => {
    expect(readHudSize(value)).toBe(100);
  });
});

describe("the HUD's size", () => {
  it("starts at 100 %, then takes the stored size", async () => {
    bridge.files.set(PREFS_FILE, { hudSize: 150 });
    const { result } = renderHook(() => useHudSize());
    expect(result.current).toBe(100);
    await flush();
    expect(result.current).toBe(150);
  });

  it("applies a picked size at once and stores it beside the panel map", async () => {
    bridge.files.set(PREFS_FILE, { [VISIBILITY_KEY]: { power: false } });
    const { result } = renderHook(() => useHudSize());
    await flush();
    act(() => bridge.emit(HUD_SIZE_CHANGE, { percent: 200 }));
    expect(result.current).toBe(200);
    await flush();
    expect(bridge.files.get(PREFS_FILE)).toEqual({ [VISIBILITY_KEY]: { power: false }, [HUD_SIZE_KEY]: 200 });
  });

  it("ignores a hostile pick and keeps what it shows", async () => {
    bridge.files.set(PREFS_FILE, { hudSize: 125 });
    const { result } = renderHook(() => useHudSize());
    await flush();
    for (const payload of [{ percent: 175 }, { percent: "200" }, null, {}, { percent: 1e9 }])
      act(() => bridge.emit(HUD_SIZE_CHANGE, payload));
    await flush();
    expect(result.current).toBe(125);
    expect(bridge.files.get(PREFS_FILE)).toEqual({ hudSize: 125 });
  });
});
