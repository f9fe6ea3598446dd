// The tray's choices in the settings window: the panel switches in step with the tray both ways,
// and the notice on a desktop without a tray ("Quit Orvane": SettingsView.test.tsx).
import { act, fireEvent, render, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import { COMMANDS, EVENTS, PANELS } from "../core/contract";
import { HUD_VISIBILITY_TOGGLE } from "../core/events";
import { PREFS_FILE } from "../hud/state/visibility";
import { installFakeBridge, type FakeBridge } from "../test/fakeBridge";
import { NoTrayNotice } from "./NoTrayNotice";
import { PanelsSection } from "./PanelsSection";
import { usePanelChoices } from "./usePanelChoices";
import { useTrayPresence } from "./useTrayPresence";

const NOTICE = "Your desktop shows no tray icons: use this window, or the application menu, to come back here";

let host: FakeBridge;
const settle = () =>
  act(async () => {
    for (let i = 0; i < 30; i++) await Promise.resolve();
  });

function Panels() {
  const [visibility, pick] = usePanelChoices();
  return <PanelsSection visibility={visibility} onSwitch={pick} />;
}
function Notice() {
  return useTrayPresence() ? null : <NoTrayNotice />;
}
const panelSwitch = (label: string) => screen.getByRole("switch", { name: label });
/** The labels of the switches that are off. */
const off = () =>
  screen
    .getAllByRole("switch")
    .filter((s) => s.getAttribute("aria-checked") === "false")
    .map((s) => document.getElementById(s.getAttribute("aria-labelledby")!)!.textContent);

beforeEach(() => {
  host = installFakeBridge("settings").on(COMMANDS.setPanelVisibility, () => null);
});

describe("the Panels section", () => {
  it("has the tray's panels in the tray's order, with the stored ticks", async () => {
    host.files.set(PREFS_FILE, { visibility: { power: false, segment: false, misc: null } });
    render(<Panels />);
    await settle();
    expect(
      screen
        .getAllByRole("switch")
        .map((s) => document.getElementById(s.getAttribute("aria-labelledby")!)!.textContent),
    ).toEqual(PANELS.map((p) => p.label));
    expect(screen.getByRole("heading", { name: "Route rides" })).toBeInTheDocument();
    expect(off()).toEqual(["Power", "Segment"]);
  });

  it("sends a switch to the host, which ticks the tray and tells the HUD: this page writes nothing", async () => {
    render(<Panels />);
    await settle();
    fireEvent.click(panelSwitch("Ride Graph"));
    await settle();
    expect(off()).toEqual(["Ride Graph"]);
    expect(host.calls(COMMANDS.setPanelVisibility)).toEqual([{ group: "rideGraph", visible: false }]);
    expect([...host.calls(COMMANDS.storeSet), ...host.calls(COMMANDS.storeSave)]).toEqual([]);
  });

  it("follows the tray's clicks, also one that comes before the stored map, and ignores hostile ones", async () => {
    host.files.set(PREFS_FILE, { visibility: { power: false } });
    render(<Panels />);
    act(() => host.emit(HUD_VISIBILITY_TOGGLE, { group: "distance", visible: false }));
    await settle();
    expect(off()).toEqual(["Power", "Distance"]);
    act(() => host.emit(HUD_VISIBILITY_TOGGLE, { group: "power", visible: true }));
    act(() => host.emit(HUD_VISIBILITY_TOGGLE, { group: "toString", visible: false }));
    act(() => host.emit(HUD_VISIBILITY_TOGGLE, { group: "messages", visible: "no" }));
    expect(off()).toEqual(["Distance"]);
  });

  it("puts a switch back when the host refuses it", async () => {
    host.fail(COMMANDS.setPanelVisibility, "command `set_panel_visibility` failed: the tray is not there");
    render(<Panels />);
    await settle();
    fireEvent.click(panelSwitch("Messages"));
    await settle();
    expect(off()).toEqual([]);
  });
});

describe("the no-tray notice", () => {
  it("is said while no tray shows the icon, and goes when one comes", async () => {
    host.on(COMMANDS.trayPresence, () => ({ shown: false }));
    render(<Notice />);
    await settle();
    expect(screen.getByRole("status")).toHaveTextContent(NOTICE);
    act(() => host.emit(EVENTS.trayPresenceChange, { shown: true }));
    expect(screen.queryByRole("status")).toBeNull();
    act(() => host.emit(EVENTS.trayPresenceChange, { shown: false }));
    expect(screen.getByRole("status")).toHaveTextContent(NOTICE);
  });

  it("is not said where a tray shows the icon or the host cannot tell", async () => {
    host.on(COMMANDS.trayPresence, () => ({ shown: true }));
    const { unmount } = render(<Notice />);
    await settle();
    expect(screen.queryByRole("status")).toBeNull();
    unmount();
    host.fail(COMMANDS.trayPresence, "unknown command");
    render(<Notice />);
    await settle();
    expect(screen.queryByRole("status")).toBeNull();
  });
});
