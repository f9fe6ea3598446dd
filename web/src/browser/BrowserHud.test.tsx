import { act, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { RideSnapshot } from "../core/records";
import { HudView } from "../hud/HudView";
import { rideSnapshot } from "../hud/test/rideFixtures";
import { installFakeBridge } from "../test/fakeBridge";
import { RootView } from "../RootView";
import { FakeEventSource } from "./fakeEventSource";

beforeEach(() => {
  vi.useFakeTimers();
  FakeEventSource.install();
});
afterEach(() => {
  vi.useRealTimers();
});

const ride = rideSnapshot(
  { power: 231, targetPower: 240, heartRate: 148, cadence: 91, kilojoules: 312.4, elapsedSeconds: 1265 },
  {
    interval: { index: 2, label: "Sweet spot", isFree: false, intervalElapsedSeconds: 40 } as RideSnapshot["interval"],
  },
);
const prefs = { visibility: { misc: false }, hudSize: 150 };

/** The browser's page at `path`, joined to the feed: the whole state, as the server sends it. */
async function openInBrowser(path: string, shown = true) {
  const view = render(<RootView path={path} search="?token=abc" />);
  const feed = FakeEventSource.latest();
  act(() => {
    feed.deliver("hud-prefs", prefs);
    feed.deliver("hud-shown", { shown });
    feed.deliver("ride-data", { ...ride, sparklineFrom: 0, sparklineId: 1 });
  });
  return { ...view, feed };
}

/** The HUD window with the same ride and choices, through the bridge. */
async function openHudWindow() {
  const bridge = installFakeBridge("hud");
  bridge.files.set("hud-prefs.json", prefs);
  const view = render(<HudView />);
  await act(async () => {});
  act(() => bridge.emit("ride-data", { ...ride, sparklineFrom: 0, sparklineId: 1 }));
  return view;
}

const hudText = (container: HTMLElement) => container.querySelector('[data-view="hud"]')?.textContent;

describe("the HUD in a browser", () => {
  it("draws what the HUD window draws, from the feed alone", async () => {
    const hud = await openHudWindow();
    const expected = hudText(hud.container);
    hud.unmount();
    const bridgeless = window.__ORVANE__;
    delete window.__ORVANE__; // a browser has no bridge

    const browser = await openInBrowser("/overlay");
    expect(browser.feed.url).toBe("/feed?token=abc");
    expect(expected).toContain("231");
    expect(hudText(browser.container)).toBe(expected);
    expect(browser.container.querySelector('[data-hud-size="150"]')).not.toBeNull();
    expect(browser.container.querySelector('[data-hud-group="metrics"]')?.textContent).toBe("");
    window.__ORVANE__ = bridgeless;
  });

  it("draws one group alone", async () => {
    const { container } = await openInBrowser("/overlay/power");
    const group = container.querySelector('[data-view="overlay-group"]')!;
    expect(group).toHaveAttribute("data-group", "power");
    expect(group.querySelectorAll("[data-hud-group]")).toHaveLength(1);
    expect(group).toHaveTextContent("231");
    expect(group.querySelector("[data-hud-group]")).not.toHaveClass("hud-top");
  });

  it("follows the ride and the rider's choices as they change", async () => {
    const { container, feed } = await openInBrowser("/overlay");
    act(() => {
      feed.deliver("ride-data", {
        ...ride,
        trainerData: { ...ride.trainerData, cadence: 99 },
        sparklineFrom: 0,
        sparklineId: 1,
      });
      feed.deliver("hud-prefs", { visibility: { power: false }, hudSize: 100 });
    });
    expect(container.querySelector('[data-hud-group="power"]')?.textContent).toBe("");
    expect(container.querySelector('[data-hud-group="metrics"]')).toHaveTextContent("99RPM");
    expect(container.querySelector('[data-hud-size="100"]')).not.toBeNull();
  });

  it("places the groups where the rider arranged them on the display the HUD window is on", async () => {
    const power = { anchor: "bottom-left", x: 100, y: 300 };
    const { container, feed } = await openInBrowser("/overlay");
    const group = (name: string) => container.querySelector<HTMLElement>(`[data-hud-group="${name}"]`)!;
    act(() => {
      feed.deliver("hud-prefs", { hudSize: 100, hudArrangement: { "eDP-1": { power }, "LG TV": { time: power } } });
      feed.deliver("hud-shown", { shown: true, display: "eDP-1" });
    });
    expect(group("power").style.left).toBe("100px");
    expect(group("power").style.bottom).toBe("300px");
    expect(group("time").style.left).toBe("");

    act(() => feed.deliver("hud-shown", { shown: true, display: "LG TV" }));
    expect(group("power").style.left).toBe("");
    expect(group("time").style.left).toBe("100px");
    // A group alone is drawn at the page's top left, wherever the rider put it on the screen.
    const alone = await openInBrowser("/overlay/power");
    act(() => alone.feed.deliver("hud-prefs", { hudSize: 100, hudArrangement: { "": { power } } }));
    expect(alone.container.querySelector<HTMLElement>('[data-hud-group="power"]')!.style.left).toBe("");
  });

  it("draws nothing while the HUD is hidden or the feed is lost, and ignores what is not JSON", async () => {
    const { container, feed } = await openInBrowser("/overlay", false);
    expect(container.querySelector('[data-view="hud"]')).toBeNull();
    act(() => feed.deliver("hud-shown", { shown: true }));
    expect(container.querySelector('[data-view="hud"]')).not.toBeNull();
    act(() => feed.deliver("ride-data", "{not json"));
    expect(container.querySelector('[data-view="hud"]')).toHaveTextContent("231");
    act(() => feed.fail());
    expect(container.querySelector('[data-view="hud"]')).toBeNull();
  });

  it("closes the feed when the page goes", async () => {
    const { unmount, feed } = await openInBrowser("/overlay/time");
    unmount();
    expect(feed.closed).toBe(true);
  });

  it("opens no feed and draws nothing for a path the server does not serve", () => {
    const { container } = render(<RootView path="/overlay/weather" />);
    expect(container.querySelector('[data-view="overlay"]')).toHaveAttribute("data-shown", "false");
  });
});
