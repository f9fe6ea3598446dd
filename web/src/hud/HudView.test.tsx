import { act, render, screen, within } from "@testing-library/react";
import { Profiler } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { emptyRideSnapshot, type RideSnapshot, type TrainerSample } from "../core/records";
import { installFakeBridge, type FakeBridge } from "../test/fakeBridge";
import { HudView } from "./HudView";
import { rideSnapshot } from "./test/rideFixtures";
import { PANEL_KEYS } from "./state/visibility";

let bridge: FakeBridge;

beforeEach(() => {
  vi.useFakeTimers();
  bridge = installFakeBridge("hud");
});
afterEach(() => {
  vi.useRealTimers();
});

async function mount() {
  const view = render(<HudView />);
  await act(async () => {}); // the stored panel map arrives
  return view;
}

function send(snapshot: RideSnapshot) {
  act(() => bridge.emit("ride-data", snapshot));
}

function advance(ms: number) {
  act(() => void vi.advanceTimersByTime(ms));
}

const overlay = () => screen.getByTestId("hud-overlay");
const bolt = () => overlay().querySelector('[data-glyph="bolt"]');
const heart = () => overlay().querySelector('[data-glyph="heart"]');
/** The shown value of the tile captioned `caption`, without spaces ("1m0s"). */
const tileText = (caption: string) => screen.getByText(caption).parentElement!.textContent!.replace(caption, "");

describe("HudView before the first snapshot", () => {
  it("draws exactly the power tile, the relayed indicator and the elapsed time", async () => {
    await mount();
    expect(overlay().querySelectorAll(".bg-paper")).toHaveLength(3);
    expect(bolt()).toHaveClass("text-plum");
    expect(bolt()!.parentElement).toHaveTextContent("—W");
    expect(screen.getByRole("img", { name: "Relayed connection" })).toHaveAttribute(
      "title",
      "Relayed — via server (1–2s delay)",
    );
    expect(overlay().querySelector('[data-glyph="cloud"]')).not.toBeNull();
    expect(tileText("Time Elapsed")).toBe("0s");
  });

  it("listens to its four events while mounted, and no longer once gone", async () => {
    const events = ["ride-data", "hud-visibility-toggle", "auth-signed-out", "auth-restored"];
    const { unmount } = await mount();
    expect(events.map((e) => bridge.listenerCount(e))).toEqual([1, 1, 1, 1]);
    unmount();
    expect(events.map((e) => bridge.listenerCount(e))).toEqual([0, 0, 0, 0]);
  });
});

describe("HudView tiles", () => {
  it.each([
    [207, 200, "text-drift-drift", true],
    [205, 200, "text-drift-on", true],
    [216, 200, "text-drift-off", true],
    [207, 0, "text-plum", false],
  ])("power %s W against %s W: bolt %s, target tile %s", async (power, targetPower, colour, targetShown) => {
    await mount();
    send(rideSnapshot({ power, targetPower }));
    expect(bolt()).toHaveClass(colour);
    expect(bolt()!.parentElement).toHaveTextContent(`${power}W`);
    expect(screen.queryByText("200") !== null).toBe(targetShown);
  });

  it("turns to heart rate in an HR interval, with power in the bottom-left column", async () => {
    await mount();
    const hrInterval = { index: 0, hrTargetLowBpm: 140, hrTargetHighBpm: 150 };
    send(rideSnapshot({ heartRate: 166, power: 180 }, { interval: hrInterval }));
    expect(bolt()).toBeNull();
    expect(heart()).toHaveClass("text-drift-off");
    expect(tileText("Target")).toBe("145BPM");
    expect(tileText("Power")).toBe("180W");
    expect(screen.queryByText("Heart Rate")).toBeNull();

    send(rideSnapshot({ heartRate: 166, heartRateStale: true }, { interval: { index: 0, hrTargetLowBpm: 140 } }));
    expect(heart()).toHaveClass("text-plum");
    expect(heart()!.parentElement).toHaveTextContent("—BPM");
    expect(tileText("Target")).toBe("140+BPM");
  });

  it("shows a lost heart-rate signal as no signal", async () => {
    await mount();
    send(rideSnapshot({ heartRate: 120, heartRateStale: true, kilojoules: 12.5, cadence: 89.6 }));
    expect(tileText("Heart Rate")).toBe("—NO SIGNAL");
    expect(tileText("Energy")).toBe("13KJ");
    expect(tileText("Cadence")).toBe("90RPM");
  });

  it("announces the next interval in watts of the latched FTP", async () => {
    await mount();
    const workoutPlan = {
      intervals: [
        { durationSeconds: 300, powerStartPct: 50, powerEndPct: 50 },
        { label: "Build", durationSeconds: 510, powerStartPct: 50, powerEndPct: 75 },
      ],
    };
    send(
      rideSnapshot(
        { ftp: 200, intervalRemainingSeconds: 125 },
        { interval: { index: 0, label: "Warmup" }, workoutPlan },
      ),
    );
    expect(screen.getByText("Build 100–150W · 8:30")).toBeInTheDocument();
    expect(tileText("Warmup")).toBe("2m5s");
  });

  it("shows an energy-target interval's energy and clock", async () => {
    await mount();
    const interval = { index: 0, label: "Work", kilojouleTarget: 50, intervalElapsedSeconds: 65 };
    send(rideSnapshot({ intervalKilojoules: 12.4 }, { interval, workoutPlan: { intervals: [] } }));
    expect(tileText("Work")).toBe("12KJ01:05");
  });

  it("shows no interval, target or message tiles in a route ride", async () => {
    await mount();
    const snapshot = rideSnapshot(
      { routeGradePct: 3.5, power: 250, targetPower: 240 },
      {
        interval: { index: 0, label: "Climb" },
        workoutPlan: { intervals: [{ durationSeconds: 60, powerStartPct: 1, powerEndPct: 1 }] },
        events: [{ elapsedSeconds: 3, message: "Hello" }],
      },
    );
    send(snapshot);
    expect(screen.queryByText("Climb")).toBeNull();
    expect(screen.queryByText("240")).toBeNull();
    expect(screen.queryByText("Hello")).toBeNull();
    expect(bolt()).toHaveClass("text-plum");
  });
});

describe("HudView clocks", () => {
  const sample = (s: Partial<TrainerSample>, rideState = "started") => rideSnapshot(s, { rideState });

  it("ticks the elapsed time once a second while running and holds when stopped", async () => {
    await mount();
    send(sample({ elapsedSeconds: 100 }));
    advance(999);
    expect(tileText("Time Elapsed")).toBe("1m40s");
    advance(1);
    expect(tileText("Time Elapsed")).toBe("1m41s");
    send(sample({ elapsedSeconds: 101 }, "paused"));
    advance(5000);
    expect(tileText("Time Elapsed")).toBe("1m41s");
  });

  it("ticks 1000 ms after the latest new sample; a snapshot repeating the sample moves nothing", async () => {
    await mount();
    send(sample({ elapsedSeconds: 100, intervalRemainingSeconds: 40 }));
    advance(600);
    send(sample({ elapsedSeconds: 100, intervalRemainingSeconds: 40 })); // the service's answer, same sample
    advance(399);
    expect(tileText("Time Elapsed")).toBe("1m40s");
    advance(1);
    expect(tileText("Time Elapsed")).toBe("1m41s");
    advance(300);
    send(sample({ elapsedSeconds: 101, intervalRemainingSeconds: 39 })); // a new sample at 1300 ms
    advance(999);
    expect(tileText("Time Elapsed")).toBe("1m41s");
    advance(1);
    expect(tileText("Time Elapsed")).toBe("1m42s");
  });

  it("holds on a small step back, restarts on a large one, jumps on a gain", async () => {
    await mount();
    send(sample({ elapsedSeconds: 100 }));
    send(sample({ elapsedSeconds: 97 }));
    expect(tileText("Time Elapsed")).toBe("1m40s");
    send(sample({ elapsedSeconds: 104 }));
    expect(tileText("Time Elapsed")).toBe("1m44s");
    send(sample({ elapsedSeconds: 90 }));
    expect(tileText("Time Elapsed")).toBe("1m30s");
  });

  it("counts the interval down, reset only by a rise of more than 5 s", async () => {
    await mount();
    const at = (remaining: number) =>
      rideSnapshot({ intervalRemainingSeconds: remaining }, { interval: { index: 0, label: "Main" } });
    send(at(40));
    advance(2000);
    expect(tileText("Main")).toBe("38s");
    send(at(42));
    expect(tileText("Main")).toBe("38s");
    send(at(60));
    expect(tileText("Main")).toBe("1m0s");
  });
});

describe("HudView pre-start countdown", () => {
  it("shows 5 to 1 a second apart, then goes, even while snapshots keep carrying 5", async () => {
    await mount();
    const five = () => rideSnapshot({ countdownSeconds: 5, countdownNextLabel: "Sprint" });
    send(five());
    const shown: (string | null)[] = [];
    for (let i = 0; i < 6; i++) {
      shown.push(document.querySelector(".rush-in")?.textContent ?? null);
      advance(1000);
      send(five());
    }
    expect(shown).toEqual(["5", "4", "3", "2", "1", null]);
    expect(screen.queryByText("Sprint")).toBeNull();
  });

  it("runs locally to its end whatever the input does, with a new element for each number", async () => {
    await mount();
    send(rideSnapshot({ countdownSeconds: 5 }));
    const five = document.querySelector(".rush-in");
    advance(1000);
    send(rideSnapshot({ countdownSeconds: 9, countdownNextLabel: "Sprint" }));
    const four = document.querySelector(".rush-in");
    expect(four).toHaveTextContent("4");
    expect(four).not.toBe(five);
    expect(screen.queryByText("Sprint")).toBeNull();
  });

  it("follows a sample that counts lower than it shows, on that sample's second", async () => {
    await mount();
    send(rideSnapshot({ countdownSeconds: 10 })); // the service's relay, two seconds old
    advance(400);
    send(rideSnapshot({ countdownSeconds: 8 })); // the LAN feed, on time
    expect(document.querySelector(".rush-in")).toHaveTextContent("8");
    advance(999);
    expect(document.querySelector(".rush-in")).toHaveTextContent("8");
    advance(1);
    expect(document.querySelector(".rush-in")).toHaveTextContent("7");
  });

  it("shows the next label under the number and starts again on a new input", async () => {
    await mount();
    send(rideSnapshot({ countdownSeconds: 2, countdownNextLabel: "Sprint" }));
    expect(screen.getByText("Sprint")).toBeInTheDocument();
    advance(2000);
    expect(document.querySelector(".rush-in")).toBeNull();
    send(rideSnapshot({ countdownSeconds: 3 }));
    expect(document.querySelector(".rush-in")).toHaveTextContent("3");
  });
});

describe("HudView message feed", () => {
  const withEvents = (events: RideSnapshot["events"]) => rideSnapshot({}, { events });
  const go = { elapsedSeconds: 10, message: "Go go go" };

  it("shows a message for 30 s, fades it for 1 s, then removes it", async () => {
    await mount();
    send(withEvents([go]));
    const tile = () => screen.queryByText("Go go go")?.closest(".bg-paper");
    advance(29_999);
    expect(tile()).not.toHaveClass("msg-out");
    advance(1);
    expect(tile()).toHaveClass("msg-out");
    advance(999);
    expect(tile()).toBeTruthy();
    advance(1);
    expect(tile()).toBeFalsy();
  });

  it("shows the same list once, and again after an empty list", async () => {
    await mount();
    send(withEvents([go]));
    send(withEvents([go]));
    expect(screen.getAllByText("Go go go")).toHaveLength(1);
    send(withEvents([]));
    send(withEvents([go]));
    expect(screen.getAllByText("Go go go")).toHaveLength(2);
  });

  it("keeps each message's life when later ones arrive", async () => {
    await mount();
    send(withEvents([go]));
    advance(20_000);
    send(withEvents([go, { elapsedSeconds: 40, message: "Recover" }]));
    advance(11_000);
    expect(screen.queryByText("Go go go")).toBeNull();
    expect(screen.getByText("Recover")).toBeInTheDocument();
  });
});

describe("HudView panels and sign-in", () => {
  it.each([
    { misc: false, shown: false },
    { misc: null, shown: true },
  ])("reads a stored misc flag of $misc as the tray does (column shown: $shown)", async ({ misc, shown }) => {
    bridge.files.set("hud-prefs.json", { visibility: { misc } });
    await mount();
    expect(screen.queryByRole("img", { name: "Relayed connection" }) !== null).toBe(shown);
    expect(tileText("Time Elapsed")).toBe("0s");
  });

  it("applies a toggle at once and writes every panel's flag to the store", async () => {
    await mount();
    act(() => bridge.emit("hud-visibility-toggle", { group: "totalTime", visible: false }));
    expect(screen.queryByText("Time Elapsed")).toBeNull();
    await act(async () => {});
    const saved = bridge.files.get("hud-prefs.json")?.visibility as Record<string, boolean>;
    expect(Object.keys(saved).sort()).toEqual([...PANEL_KEYS].sort());
    expect(saved.totalTime).toBe(false);
  });

  it("keeps a toggle across restarts of the page", async () => {
    const first = await mount();
    act(() => bridge.emit("hud-visibility-toggle", { group: "totalTime", visible: false }));
    await act(async () => {});
    first.unmount();
    const stored = bridge.files;
    bridge = installFakeBridge("hud");
    stored.forEach((value, name) => bridge.files.set(name, value));
    await mount();
    expect(screen.queryByText("Time Elapsed")).toBeNull();
  });

  it("keeps a toggle on screen when the store cannot write it", async () => {
    bridge.fail("plugin:store|save", "disk full");
    await mount();
    act(() => bridge.emit("hud-visibility-toggle", { group: "power", visible: false }));
    await act(async () => {});
    expect(bolt()).toBeNull();
  });

  it("ignores a toggle for an unknown panel", async () => {
    await mount();
    act(() => bridge.emit("hud-visibility-toggle", { group: "everything", visible: false }));
    await act(async () => {});
    expect(bolt()).not.toBeNull();
    expect(bridge.calls("plugin:store|save")).toHaveLength(0);
  });

  it("shows the signed-out notice until sign-in is restored or a ride sample arrives", async () => {
    await mount();
    const notice = () => screen.queryByText("Signed out");
    act(() => bridge.emit("auth-signed-out", {}));
    expect(within(screen.getByRole("status")).getByText("Open Orvane settings to sign in again")).toBeInTheDocument();
    act(() => bridge.emit("auth-restored", {}));
    expect(notice()).toBeNull();
    act(() => bridge.emit("auth-signed-out", {}));
    send(rideSnapshot());
    expect(notice()).toBeNull();
  });
});

describe("HudView drawing", () => {
  /** Mounts the view and counts the commits React makes of it. */
  async function mountCounted() {
    let commits = 0;
    render(
      <Profiler id="hud" onRender={() => commits++}>
        <HudView />
      </Profiler>,
    );
    await act(async () => {});
    return () => commits;
  }
  // An idle poll's publication as the engine sends it: empty ride fields, an empty sparkline.
  const idle = (rideState: string | null = null) => ({
    ...emptyRideSnapshot(),
    rideState,
    sparklineId: 4,
    sparklineFrom: 0,
  });

  it("draws nothing again for a publication that changes nothing, and draws one that does", async () => {
    const commits = await mountCounted();
    // React may call the view once more before it skips a state it already holds.
    send(idle() as RideSnapshot);
    send(idle() as RideSnapshot);
    const settled = commits();
    for (let i = 0; i < 5; i++) send(idle() as RideSnapshot);
    expect(commits()).toBe(settled);
    send(idle("stopped") as RideSnapshot);
    expect(commits()).toBeGreaterThan(settled);
    send(rideSnapshot({ elapsedSeconds: 10, power: 200 }));
    const riding = commits();
    send(rideSnapshot({ elapsedSeconds: 11, power: 210 }));
    expect(commits()).toBeGreaterThan(riding);
    expect(bolt()!.parentElement).toHaveTextContent("210W");
  });
});
