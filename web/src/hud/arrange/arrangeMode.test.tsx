import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeBridge, type FakeBridge } from "../../test/fakeBridge";
import { HudView } from "../HudView";
import { PREFS_FILE } from "../state/visibility";
import { rideSnapshot } from "../test/rideFixtures";

let bridge: FakeBridge;
let arranging: boolean;

beforeEach(() => {
  vi.useFakeTimers();
  bridge = installFakeBridge("hud");
  arranging = false;
  bridge.on("hud_arrange_state", () => ({ arranging, display: "eDP-1" }));
  bridge.on("arrange_hud", (a) => ({ arranging: (arranging = a.arranging as boolean), display: "eDP-1" }));
  bridge.on("report_hud_boxes", () => null);
});
afterEach(() => vi.useRealTimers());

const settle = () => act(async () => {});
async function mount() {
  render(<HudView />);
  await settle();
}
const tellState = (on: boolean, display = "eDP-1") =>
  act(() => bridge.emit("hud-arrange-state", { arranging: on, display }));
const group = (name: string) => document.querySelector<HTMLElement>(`[data-hud-group="${name}"]`);
const targets = () => [...document.querySelectorAll<HTMLElement>(".arrange-target")].map((g) => g.dataset.hudGroup);
const samples = () =>
  [...document.querySelectorAll(".sample-mark")].map(
    (m) => m.closest<HTMLElement>("[data-hud-group]")!.dataset.hudGroup,
  );
const stored = () => bridge.files.get(PREFS_FILE)?.hudArrangement;

describe("arrange mode on the HUD page", () => {
  it("outlines every group with the sample ride when no ride runs, and the toolbar", async () => {
    await mount();
    expect(targets()).toEqual([]);
    tellState(true);
    const all = ["progress", "power", "metrics", "time", "messages", "countdown", "map", "graph"];
    expect(new Set(targets())).toEqual(new Set(all));
    expect(new Set(samples())).toEqual(new Set(all));
    expect(screen.getAllByText("Sample")).toHaveLength(all.length);
    expect(screen.getByRole("button", { name: "Done" })).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Reset" })).toBeInTheDocument();
    tellState(false);
    expect(targets()).toEqual([]);
    expect(screen.queryByText("Sample")).toBeNull();
    expect(screen.queryByRole("button", { name: "Done" })).toBeNull();
  });

  it("keeps drawing a live ride where it draws, with the sample only where it does not", async () => {
    await mount();
    act(() => bridge.emit("ride-data", rideSnapshot({ elapsedSeconds: 65, power: 207 })));
    tellState(true);
    expect(samples()).not.toContain("power");
    expect(samples()).toContain("map"); // a workout has no route map
    expect(samples()).toContain("countdown");
    expect(group("power")!.textContent).toContain("207");
  });

  it("keeps hidden panels hidden", async () => {
    bridge.files.set(PREFS_FILE, { visibility: { totalTime: false, routeMap: false } });
    await mount();
    tellState(true);
    expect(targets()).not.toContain("time");
    expect(targets()).not.toContain("map");
    expect(targets()).toContain("power");
  });

  it("arranges when the host already arranges as the page loads", async () => {
    arranging = true;
    await mount();
    expect(targets()).toContain("power");
  });

  it("leaves arrange mode by Done and by Escape", async () => {
    await mount();
    tellState(true);
    fireEvent.click(screen.getByRole("button", { name: "Done" }));
    tellState(true);
    fireEvent.keyDown(window, { key: "Escape" });
    fireEvent.keyDown(window, { key: "a" });
    expect(bridge.calls("arrange_hud")).toEqual([{ arranging: false }, { arranging: false }]);
    tellState(false);
    fireEvent.keyDown(window, { key: "Escape" });
    expect(bridge.calls("arrange_hud")).toHaveLength(2);
  });

  it("places a stored group by its anchor on its display, and Reset returns that display's groups", async () => {
    const power = { anchor: "bottom-left", x: 100, y: 300 };
    bridge.files.set(PREFS_FILE, { hudArrangement: { "eDP-1": { power }, "LG TV": { time: power } } });
    await mount();
    tellState(false, "eDP-1");
    expect(group("power")!.style.left).toBe("100px");
    expect(group("power")!.style.bottom).toBe("300px");
    expect(group("power")!.className).not.toContain("hud-right");
    expect(group("time")!.style.left).toBe("");

    tellState(false, "LG TV");
    expect(group("power")!.style.left).toBe("");
    expect(group("time")!.style.left).toBe("100px");

    tellState(true, "eDP-1");
    fireEvent.click(screen.getByRole("button", { name: "Reset" }));
    await settle();
    expect(group("power")!.style.left).toBe("");
    expect(group("power")!.className).toContain("hud-right");
    expect(stored()).toEqual({ "LG TV": { time: power } });
  });

  it("tells the host the boxes it draws when they change, with the outlines and the toolbar while arranging", async () => {
    // jsdom lays nothing out (on a 1024 × 768 window): the power group and the toolbar get boxes of their own.
    vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockImplementation(function (this: HTMLElement) {
      if (this.dataset.hudGroup === "power") return new DOMRect(700.4, 32, 246, 58);
      if (this.dataset.hudToolbar !== undefined) return new DOMRect(400, 0, 200, 32);
      return new DOMRect(0, 0, 0, 0);
    });
    await mount();
    const reports = () => bridge.calls("report_hud_boxes").map((c) => c.boxes);
    expect(reports()).toEqual([[{ name: "power", x: 700, y: 32, width: 247, height: 58 }]]);
    act(() => bridge.emit("ride-data", rideSnapshot({ elapsedSeconds: 3 })));
    expect(reports()).toHaveLength(1); // drawn again, in the same boxes: nothing to tell
    tellState(true);
    expect(reports().at(-1)).toEqual([
      { name: "power", x: 695, y: 27, width: 257, height: 68 },
      { name: "toolbar", x: 400, y: 0, width: 200, height: 32 },
    ]);
  });

  it("tells the host the signed-out notice's box too, so a HUD shaped to its boxes shows it", async () => {
    vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockImplementation(function (this: HTMLElement) {
      if (this.dataset.hudNotice !== undefined) return new DOMRect(380, 350, 264.2, 68);
      return new DOMRect(0, 0, 0, 0);
    });
    await mount();
    const reports = () => bridge.calls("report_hud_boxes").map((c) => c.boxes);
    expect(JSON.stringify(reports())).not.toContain("notice");
    act(() => bridge.emit("auth-signed-out", {}));
    expect(reports().at(-1)).toEqual([{ name: "notice", x: 380, y: 350, width: 265, height: 68 }]);
  });
});
