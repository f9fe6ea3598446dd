import { act, fireEvent, render, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import { COMMANDS, EVENTS, HUD_PREFS_FILE, type HudShortcutState } from "../core/contract";
import { installFakeBridge, type FakeBridge } from "../test/fakeBridge";
import { CueSoundsSection } from "./CueSoundsSection";
import { ShortcutSection } from "./ShortcutSection";
import { UnitsSection } from "./UnitsSection";
import { useCueSounds } from "./useCueSounds";
import { useHudShortcut } from "./useHudShortcut";
import { useUnitsChoice } from "./useUnitsChoice";

let bridge: FakeBridge;
const flush = () =>
  act(async () => {
    for (let i = 0; i < 30; i++) await Promise.resolve();
  });

function Choices() {
  const [units, pickUnits] = useUnitsChoice();
  const sounds = useCueSounds();
  const shortcut = useHudShortcut();
  return (
    <>
      <UnitsSection units={units} onPick={pickUnits} />
      <CueSoundsSection choice={sounds} />
      <ShortcutSection shortcut={shortcut} />
    </>
  );
}

const held: HudShortcutState = {
  accelerator: "<Control><Alt>h",
  label: "Ctrl+Alt+H",
  mechanism: "x11",
  state: "active",
  command: "orvane --toggle-hud",
};

beforeEach(() => {
  bridge = installFakeBridge("settings");
  bridge.on(COMMANDS.measurementUnits, () => "imperial");
  bridge.on(COMMANDS.cueSounds, () => ({ enabled: false, volume: 80 }));
  bridge.on(COMMANDS.setCueSounds, ({ enabled, volume }) => ({ enabled, volume }));
  bridge.on(COMMANDS.hudShortcut, () => held);
});

const checked = (role: string) =>
  screen
    .getAllByRole(role)
    .filter((r) => r.getAttribute("aria-checked") === "true")
    .map((r) => r.textContent);

describe("units", () => {
  it("start from the locale's measurement system, and a pick is stored here and sent to the HUD", async () => {
    render(<Choices />);
    await flush();
    expect(checked("radio")).toEqual(["Imperial"]);
    fireEvent.click(screen.getByRole("radio", { name: "Metric" }));
    await flush();
    expect(checked("radio")).toEqual(["Metric"]);
    expect(bridge.files.get(HUD_PREFS_FILE)).toEqual({ units: "metric" });
    expect(bridge.emitted).toContainEqual({
      target: "hud",
      event: EVENTS.hudUnitsChange,
      payload: { units: "metric" },
    });
  });
  it("a stored choice wins over the locale", async () => {
    bridge.files.set(HUD_PREFS_FILE, { units: "metric" });
    render(<Choices />);
    await flush();
    expect(checked("radio")).toEqual(["Metric"]);
  });
});

describe("interval cues", () => {
  it("are off at first; switching them on asks for a tone, a volume is handed over with a tone when let go", async () => {
    render(<Choices />);
    await flush();
    const slider = screen.getByRole("slider", { name: "Volume" });
    expect(screen.getByRole("switch", { name: "Sounds" })).toHaveAttribute("aria-checked", "false");
    expect(slider).toBeDisabled();
    fireEvent.click(screen.getByRole("switch", { name: "Sounds" }));
    await flush();
    expect(screen.getByRole("switch", { name: "Sounds" })).toHaveAttribute("aria-checked", "true");
    fireEvent.change(slider, { target: { value: "40" } });
    fireEvent.pointerUp(slider);
    await flush();
    expect(bridge.calls(COMMANDS.setCueSounds)).toEqual([
      { enabled: true, volume: 80, preview: true },
      { enabled: true, volume: 40, preview: true },
    ]);
  });
});

describe("the HUD's shortcut", () => {
  it("shows the key held and takes the next key press as the new one", async () => {
    bridge.on(COMMANDS.setHudShortcut, ({ accelerator }) => ({ ...held, accelerator, label: "Ctrl+Alt+J" }));
    render(<Choices />);
    await flush();
    expect(screen.getByText("Ctrl+Alt+H")).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Change" }));
    expect(screen.getByText("Press keys…")).toBeInTheDocument();
    fireEvent.keyDown(window, { key: "Control", code: "ControlLeft", ctrlKey: true });
    fireEvent.keyDown(window, { key: "j", code: "KeyJ", ctrlKey: true, altKey: true });
    await flush();
    expect(bridge.calls(COMMANDS.setHudShortcut)).toEqual([{ accelerator: "<Control><Alt>j" }]);
    expect(screen.getByText("Ctrl+Alt+J")).toBeInTheDocument();
  });

  it("says why a choice was refused, and when another program holds the key", async () => {
    bridge.on(COMMANDS.setHudShortcut, () => {
      throw new Error("Ctrl+Alt+K is held by another program. Choose another.");
    });
    bridge.on(COMMANDS.hudShortcut, () => ({ ...held, state: "taken" }));
    render(<Choices />);
    await flush();
    expect(screen.getByRole("alert")).toHaveTextContent("Ctrl+Alt+H is held by another program. Choose another.");
    fireEvent.click(screen.getByRole("button", { name: "Change" }));
    fireEvent.keyDown(window, { key: "k", code: "KeyK", ctrlKey: true, altKey: true });
    await flush();
    expect(screen.getAllByRole("alert").map((a) => a.textContent)).toContain(
      "Ctrl+Alt+K is held by another program. Choose another.",
    );
  });

  it("Escape leaves the shortcut as it was", async () => {
    render(<Choices />);
    await flush();
    fireEvent.click(screen.getByRole("button", { name: "Change" }));
    fireEvent.keyDown(window, { key: "Escape", code: "Escape" });
    await flush();
    expect(screen.getByText("Ctrl+Alt+H")).toBeInTheDocument();
    expect(bridge.calls(COMMANDS.setHudShortcut)).toEqual([]);
  });

  it("where the desktop holds none, names the command to bind", async () => {
    bridge.on(COMMANDS.hudShortcut, () => ({ ...held, mechanism: "none", state: "unavailable" }));
    render(<Choices />);
    await flush();
    expect(screen.queryByRole("button", { name: "Change" })).toBeNull();
    expect(screen.getByText("orvane --toggle-hud")).toBeInTheDocument();
  });

  it("on XWayland, holds the key and names the command that works everywhere", async () => {
    bridge.on(COMMANDS.hudShortcut, () => ({ ...held, mechanism: "xwayland" }));
    render(<Choices />);
    await flush();
    expect(screen.getByText("Ctrl+Alt+H")).toBeInTheDocument();
    expect(screen.getByText("orvane --toggle-hud")).toBeInTheDocument();
  });

  it("follows a change the host reports", async () => {
    render(<Choices />);
    await flush();
    act(() => bridge.emit(EVENTS.hudShortcutChange, { ...held, label: "Super+F9" }));
    expect(screen.getByText("Super+F9")).toBeInTheDocument();
  });
});
