import { act, fireEvent, render, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import { installFakeBridge, type FakeBridge } from "../test/fakeBridge";
import { HUD_SIZE_CHANGE } from "../hud/layout/hudSize";
import { PREFS_FILE } from "../hud/state/visibility";
import { COMMANDS } from "../core/contract";
import { HudSizeSection } from "./HudSizeSection";
import { useHudSizeChoice } from "./useHudSizeChoice";

let bridge: FakeBridge;
const flush = () =>
  act(async () => {
    for (let i = 0; i < 30; i++) await Promise.resolve();
  });

function Row() {
  const [size, pick] = useHudSizeChoice();
  return <HudSizeSection size={size} onPick={pick} />;
}
const chosen = () =>
  screen
    .getAllByRole("radio")
    .filter((r) => r.getAttribute("aria-checked") === "true")
    .map((r) => r.textContent);

beforeEach(() => {
  bridge = installFakeBridge("settings");
});

describe("the HUD size row", () => {
  it("shows four choices with the stored one chosen", async () => {
    bridge.files.set(PREFS_FILE, { visibility: { power: false }, hudSize: 150 });
    render(<Row />);
    expect(screen.getAllByRole("radio").map((r) => r.textContent)).toEqual(["100 %", "125 %", "150 %", "200 %"]);
    await flush();
    expect(chosen()).toEqual(["150 %"]);
  });

  it("chooses 100 % for a file without a size or with a hostile one", async () => {
    bridge.files.set(PREFS_FILE, { hudSize: "200" });
    render(<Row />);
    await flush();
    expect(chosen()).toEqual(["100 %"]);
  });

  it("sends a pick to the HUD, which stores it: the settings page writes nothing", async () => {
    bridge.files.set(PREFS_FILE, { visibility: { power: false } });
    render(<Row />);
    await flush();
    fireEvent.click(screen.getByRole("radio", { name: "200 %" }));
    await flush();
    expect(chosen()).toEqual(["200 %"]);
    expect(bridge.files.get(PREFS_FILE)).toEqual({ visibility: { power: false } });
    expect([...bridge.calls(COMMANDS.storeSet), ...bridge.calls(COMMANDS.storeSave)]).toEqual([]);
    expect(bridge.emitted).toContainEqual({ target: "hud", event: HUD_SIZE_CHANGE, payload: { percent: 200 } });
  });

  it("follows a size picked in the tray, and ignores a hostile one", async () => {
    render(<Row />);
    await flush();
    act(() => bridge.emit(HUD_SIZE_CHANGE, { percent: 125 }));
    act(() => bridge.emit(HUD_SIZE_CHANGE, { percent: 999 }));
    expect(chosen()).toEqual(["125 %"]);
  });
});
