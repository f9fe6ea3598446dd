import { act, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ElevationProfile } from "./ElevationProfile";
import { GradientTile } from "./GradientTile";
import { DistanceTile } from "./DistanceTile";
import { MarqueeText } from "./MarqueeText";
import { RouteMap } from "./RouteMap";
import { SegmentPanel } from "./SegmentPanel";
import { points, route } from "./test/routes";

afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

/** Makes every element measure `width` px wide. */
function measureAs(width: number) {
  vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockReturnValue({ width } as DOMRect);
}

describe("route column tiles", () => {
  it("shows the gradient beside the wedge, or a dash", () => {
    const { rerender } = render(<GradientTile trainerData={{ elapsedSeconds: 0, routeGradePct: 6 }} />);
    expect(screen.getByText("6.0%")).toBeInTheDocument();
    expect(document.querySelector('[data-glyph="wedge"] polygon')).toHaveAttribute("points", "24,10 0,10 24,0");
    rerender(<GradientTile trainerData={{ elapsedSeconds: 0 }} />);
    expect(screen.getByText("—")).toBeInTheDocument();
  });

  it("shows the distance only with a distance and a length", () => {
    const plan = route(points(2, 42000));
    const { rerender, container } = render(
      <DistanceTile routePlan={plan} trainerData={{ elapsedSeconds: 0, routeDistanceMeters: 12345 }} units="metric" />,
    );
    expect(container).toHaveTextContent("Distance12.3/42.0KM");
    rerender(
      <DistanceTile
        routePlan={plan}
        trainerData={{ elapsedSeconds: 0, routeDistanceMeters: 12345 }}
        units="imperial"
      />,
    );
    expect(container).toHaveTextContent("Distance7.7/26.1MI");
    rerender(<DistanceTile routePlan={plan} trainerData={{ elapsedSeconds: 0 }} units="metric" />);
    expect(container).toBeEmptyDOMElement();
  });
});

describe("segment panel", () => {
  it.each([
    [5, "HC", 148],
    [0, null, 204],
  ])("with category %s shows tag %s and a name box of at most %d px", (category, tag, max) => {
    measureAs(500);
    render(<SegmentPanel name="Passo dello Stelvio" climbCategory={category} progress={0} />);
    const panel = screen.getByTestId("segment-panel");
    expect(panel.textContent?.startsWith(tag ?? "Passo")).toBe(true);
    expect(panel.querySelector("[data-marquee]")).toHaveStyle({ width: `${max}px` });
  });

  it("fills from the left with the share ridden, and not at all before it starts", () => {
    const { rerender } = render(<SegmentPanel name="Col" climbCategory={1} progress={0.25} />);
    expect(screen.getByTestId("segment-progress")).toHaveStyle({ width: "25%" });
    rerender(<SegmentPanel name="Col" climbCategory={1} progress={0} />);
    expect(screen.queryByTestId("segment-progress")).toBeNull();
  });
});

describe("MarqueeText", () => {
  const fakeTime = () =>
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval", "performance"] });
  const strip = (c: HTMLElement) => c.querySelector<HTMLElement>('[data-marquee="scrolling"] > span:last-child')!;

  it("scrolls a text wider than its box at 30 px a second in one step a second, wrapping after its width and the gap", () => {
    fakeTime();
    measureAs(176);
    const { container } = render(<MarqueeText text="A long segment name" maxWidth={148} />);
    expect(container.querySelectorAll('[data-marquee="scrolling"] > span:last-child > span')).toHaveLength(2);
    expect(strip(container).style.transform).toBe("translateX(0px)");
    act(() => vi.advanceTimersByTime(999));
    expect(strip(container).style.transform).toBe("translateX(0px)");
    act(() => vi.advanceTimersByTime(1));
    expect(strip(container).style.transform).toBe("translateX(-30px)");
    act(() => vi.advanceTimersByTime(7000));
    // 240 px along a cycle of 176 + 24 px
    expect(strip(container).style.transform).toBe("translateX(-40px)");
    vi.useRealTimers();
  });

  it("steps only on a clock's ticks when given one", () => {
    fakeTime();
    measureAs(176);
    const { container, rerender } = render(<MarqueeText text="A long segment name" maxWidth={148} tick={0} />);
    // no step of its own between the clock's ticks
    act(() => vi.advanceTimersByTime(1300));
    expect(strip(container).style.transform).toBe("translateX(0px)");
    rerender(<MarqueeText text="A long segment name" maxWidth={148} tick={1300} />);
    expect(strip(container).style.transform).toBe("translateX(-39px)");
    act(() => vi.advanceTimersByTime(900));
    expect(strip(container).style.transform).toBe("translateX(-39px)");
    rerender(<MarqueeText text="A long segment name" maxWidth={148} tick={2200} />);
    expect(strip(container).style.transform).toBe("translateX(-66px)");
    vi.useRealTimers();
  });

  it("leaves a text that fits still, as wide as itself", () => {
    measureAs(120.2);
    const { container } = render(<MarqueeText text="Col" maxWidth={148} />);
    expect(container.querySelector('[data-marquee="still"]')).toHaveStyle({ width: "121px" });
  });
});

describe("bottom and map views", () => {
  const plan = route(
    points(100, 50, (i) => 100 + Math.sin(i / 10) * 40),
    {
      segments: [{ id: 1, name: "Summit", startDistanceMeters: 500, endDistanceMeters: 2000, climbCategory: 3 }],
      landmarks: [{ lat: 46, lon: 7.05, name: "Chapel", onRoute: true }],
    },
  );

  it("draws the profile with its three hatch layers, boxes, summit and position", () => {
    measureAs(1000);
    const { container } = render(
      <ElevationProfile
        routePlan={plan}
        trainerData={{ elapsedSeconds: 0, routeDistanceMeters: 2475 }}
        units="metric"
      />,
    );
    expect(container.querySelectorAll('[data-part="hatching"] path')).toHaveLength(3);
    expect(container.querySelector('[data-part="segment-box"] text')).toHaveTextContent("SUMMIT");
    expect(container.querySelector('[data-part="position-line"]')).toHaveAttribute("x1", "500.5");
    expect(container.querySelector('[data-glyph="peak"]')).not.toBeNull();
  });

  it("draws no profile for a route of one point", () => {
    const { container } = render(
      <ElevationProfile routePlan={route(points(1, 0))} trainerData={null} units="metric" />,
    );
    expect(container).toBeEmptyDOMElement();
  });

  it("draws the map with two arrows, the start, a landmark and the rider", () => {
    const { container } = render(
      <RouteMap routePlan={plan} trainerData={{ elapsedSeconds: 0, routeLat: 46, routeLon: 7.03 }} units="metric" />,
    );
    expect(container.querySelectorAll('[data-part="arrow"]')).toHaveLength(2);
    expect(container.querySelector('[data-part="landmark"]')).toHaveTextContent("Chapel");
    expect(container.querySelector('[data-part="rider"]')).toHaveAttribute("r", "5");
  });

  // 4.95 km of route, 7.66 km across the map (20.9 m a pixel), a summit of 140 m.
  it.each([
    { units: "metric" as const, labels: ["1", "2", "3", "4"], summit: "140 M", scale: "1 KM", scalePx: 47.8 },
    { units: "imperial" as const, labels: ["1", "2", "3"], summit: "459 FT", scale: "1 MI", scalePx: 76.9 },
  ])(
    "draws the profile's axis, its summit and the map's scale in $units",
    ({ units, labels, summit, scale, scalePx }) => {
      measureAs(1000);
      const { container } = render(
        <>
          <ElevationProfile
            routePlan={plan}
            trainerData={{ elapsedSeconds: 0, routeDistanceMeters: 2475 }}
            units={units}
          />
          <RouteMap routePlan={plan} trainerData={{ elapsedSeconds: 0, routeLat: 46, routeLon: 7.03 }} units={units} />
        </>,
      );
      expect([...container.querySelectorAll('[data-part="distance-label"]')].map((l) => l.textContent)).toEqual(labels);
      expect(container.querySelector('[data-part="summit-elevation"]')).toHaveTextContent(summit);
      const bar = container.querySelector('[data-part="scale-bar"]');
      expect(bar).toHaveTextContent(scale);
      const xs = bar!
        .querySelector("polyline")!
        .getAttribute("points")!
        .split(" ")
        .map((p) => Number(p.split(",")[0]));
      expect(Math.max(...xs) - Math.min(...xs)).toBeCloseTo(scalePx, 0);
    },
  );
});
