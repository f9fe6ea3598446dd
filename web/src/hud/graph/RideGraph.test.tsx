import { render } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import type { SparklinePoint } from "../../core/records";
import { RideGraph, type RideGraphProps } from "./RideGraph";
import { plan, steady } from "./test/plans";

const energyPlan = plan([steady(300, 60), steady(300, 90, { kilojouleTarget: 40 }), steady(300, 95)]);

function draw(interval = { index: 1, kilojouleTarget: 40 }, rideElapsed = 400) {
  const { container } = render(
    <RideGraph
      plan={energyPlan}
      interval={interval}
      intervalElapsed={100}
      rideElapsed={rideElapsed}
      ghosts={null}
      sparkline={[]}
      fthr={null}
      now={0}
    />,
  );
  return container;
}

describe("RideGraph", () => {
  it("draws the band behind one SVG in the table's order", () => {
    const c = draw();
    const svg = c.querySelector("svg#ride-graph")!;
    expect(svg.getAttribute("height")).toBe("120");
    expect(c.querySelector("svg[aria-hidden] filter feGaussianBlur")).toHaveAttribute("stdDeviation", "18.2 26");
    const parts = [...svg.querySelectorAll("[data-part], [data-glyph]")].map(
      (e) => e.getAttribute("data-part") ?? e.getAttribute("data-glyph"),
    );
    expect(parts).toEqual(["ftp-line", "plan", "current", "overlay-kj-live", "peak", "now-line"]);
    expect(svg.textContent).toBe("FTP010");
  });

  it.each([
    [400, false],
    [401, true],
    [402, false],
  ])("pulses the live energy block with the ride's seconds: at %i s dimmed %s", (seconds, dimmed) => {
    const block = draw(undefined, seconds).querySelector('[data-part="overlay-kj-live"]')!;
    expect(block).toHaveClass("kj-pulse");
    expect(block.classList.contains("kj-pulse-dim")).toBe(dimmed);
  });

  it("refers its ghosts' fill to its own gradient", () => {
    const c = draw();
    const gradient = c.querySelector("linearGradient")!;
    expect(gradient.id).toMatch(/-paper$/);
    expect(c.querySelectorAll(`[id="${gradient.id}"]`)).toHaveLength(1);
  });

  it("draws the traces of a list that grew, or was started over, as it draws them afresh", () => {
    const ride = (length: number, shift = 0): SparklinePoint[] =>
      Array.from({ length }, (_, s) => ({
        elapsed: s,
        powerPct: s % 7 === 3 ? null : 60 + ((s + shift) % 40),
        heartRate: 120 + (s % 30),
      }));
    const props = (sparkline: SparklinePoint[]): RideGraphProps => ({
      plan: energyPlan,
      interval: { index: 1 },
      intervalElapsed: 100,
      rideElapsed: sparkline.length,
      ghosts: null,
      sparkline,
      fthr: null,
      now: 0,
    });
    const traces = (c: Element) => [...c.querySelectorAll("polyline")].map((p) => p.getAttribute("points"));

    const first = ride(400);
    const held = render(<RideGraph {...props(first)} />);
    for (const sparkline of [[...first, ...ride(402).slice(400)], ride(402, 5)]) {
      held.rerender(<RideGraph {...props(sparkline)} />);
      const fresh = render(<RideGraph {...props(sparkline)} />);
      expect(traces(held.container)).toEqual(traces(fresh.container));
      expect(traces(held.container).length).toBeGreaterThan(2);
      fresh.unmount();
    }
  });
});
