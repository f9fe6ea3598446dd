import { act, fireEvent, render, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import { installFakeBridge, type FakeBridge } from "../test/fakeBridge";
import { CHOOSE_HUD_DISPLAY_COMMAND, HUD_DISPLAY_CHANGE, HUD_DISPLAY_COMMAND } from "./hudDisplay";
import { HudDisplayRow } from "./HudDisplayRow";
import { useHudDisplayChoice } from "./useHudDisplayChoice";

let bridge: FakeBridge;
let host: { chosen: string; displays: string[] };
const flush = () =>
  act(async () => {
    for (let i = 0; i < 30; i++) await Promise.resolve();
  });

function Row() {
  const [state, pick] = useHudDisplayChoice();
  return <HudDisplayRow state={state} onPick={pick} />;
}
const select = () => screen.getByRole("combobox", { name: "Display" }) as HTMLSelectElement;
const options = () =>
  [...select().options].map((o) => `${o.textContent}${o.selected ? " *" : ""}${o.disabled ? " (disabled)" : ""}`);

beforeEach(() => {
  bridge = installFakeBridge("settings");
  host = { chosen: "", displays: ["eDP-1", "LG TV"] };
  bridge.on(HUD_DISPLAY_COMMAND, () => host);
  bridge.on(CHOOSE_HUD_DISPLAY_COMMAND, (a) => (host = { ...host, chosen: String(a.name) }));
});

describe("the HUD display row", () => {
  it("lists the primary display and the connected ones with the host's choice chosen", async () => {
    host.chosen = "LG TV";
    render(<Row />);
    await flush();
    expect(options()).toEqual(["Primary display", "eDP-1", "LG TV *"]);
  });

  it("hands a pick to the host, which stores it and moves the HUD", async () => {
    render(<Row />);
    await flush();
    fireEvent.change(select(), { target: { value: "LG TV" } });
    await flush();
    expect(bridge.calls(CHOOSE_HUD_DISPLAY_COMMAND)).toEqual([{ name: "LG TV" }]);
    expect(options()).toEqual(["Primary display", "eDP-1", "LG TV *"]);
    fireEvent.change(select(), { target: { value: "" } });
    await flush();
    expect(bridge.calls(CHOOSE_HUD_DISPLAY_COMMAND)).toEqual([{ name: "LG TV" }, { name: "" }]);
    expect(options()[0]).toBe("Primary display *");
  });

  it("follows the host: a pick in the tray, a display that leaves and returns; ignores a malformed state", async () => {
    render(<Row />);
    await flush();
    act(() => bridge.emit(HUD_DISPLAY_CHANGE, { chosen: "LG TV", displays: ["eDP-1", "LG TV"] }));
    expect(options()).toEqual(["Primary display", "eDP-1", "LG TV *"]);
    act(() => bridge.emit(HUD_DISPLAY_CHANGE, { chosen: "LG TV", displays: ["eDP-1"] }));
    expect(options()).toEqual(["Primary display", "eDP-1", "LG TV (not connected) * (disabled)"]);
    act(() => bridge.emit(HUD_DISPLAY_CHANGE, { chosen: 3, displays: ["eDP-1"] }));
    act(() => bridge.emit(HUD_DISPLAY_CHANGE, { chosen: "", displays: "eDP-1" }));
    expect(options()).toEqual(["Primary display", "eDP-1", "LG TV (not connected) * (disabled)"]);
  });

  it("shows the primary display alone when the host cannot answer", async () => {
    bridge.fail(HUD_DISPLAY_COMMAND, "no");
    render(<Row />);
    await flush();
    expect(options()).toEqual(["Primary display *"]);
  });
});
