import { act, render } from "@testing-library/react";
import { useRef } from "react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { COMMANDS } from "../core/contract";
import { installFakeBridge, type FakeBridge } from "../test/fakeBridge";
import { drawnBoxes, useDrawnBoxReport } from "./useDrawnBoxReport";

let host: FakeBridge;
beforeEach(() => {
  host = installFakeBridge("hud").on(COMMANDS.reportHudBoxes, () => null);
});

/** Gives an element the box a layout would (jsdom lays nothing out). */
function placed(el: HTMLElement | null, left: number, top: number, width: number, height: number) {
  if (!el) return;
  vi.spyOn(el, "getBoundingClientRect").mockReturnValue({
    left, top, width, height, right: left + width, bottom: top + height, x: left, y: top, toJSON: () => ({}),
  } as DOMRect);
}

function Hud({ groups }: { groups: { name: string; box: [number, number, number, number]; band?: boolean }[] }) {
  const root = useRef<HTMLDivElement>(null);
  useDrawnBoxReport(root);
  return (
    <div ref={root}>
      {groups.map(({ name, box, band }) => (
        <div
          key={name}
          {...(band ? { "data-hud-drawn": name } : { "data-hud-group": name })}
          ref={(el) => placed(el, ...box)}
        />
      ))}
      <div className="not-drawn" />
    </div>
  );
}

describe("the report of what the HUD draws", () => {
  it("covers each group and the band in whole pixels inside the window, leaving out empty ones", () => {
    const root = document.createElement("div");
    root.innerHTML = '<div data-hud-group="top-right"></div><div data-hud-drawn="graph-band"></div><div data-hud-group="route-map"></div>';
    const [topRight, band, map] = [...root.children] as HTMLElement[];
    // jsdom's window is 1024 × 768.
    placed(topRight, 700.4, 31.6, 252.2, 58);
    placed(band, -20, 600, 1064, 300);
    placed(map, 500, 500, 0, 0);
    expect(drawnBoxes(root)).toEqual([
      { name: "top-right", x: 700, y: 31, width: 253, height: 59 },
      { name: "graph-band", x: 0, y: 600, width: 1024, height: 168 },
    ]);
  });

  it("is sent when it changes, and only then", async () => {
    const view = render(<Hud groups={[{ name: "top-left", box: [32, 32, 200, 100] }]} />);
    await act(async () => {});
    view.rerender(<Hud groups={[{ name: "top-left", box: [32, 32, 200, 100] }]} />);
    view.rerender(<Hud groups={[{ name: "top-left", box: [32, 32, 200, 100] }, { name: "top-right", box: [600, 32, 100, 50] }]} />);
    view.rerender(<Hud groups={[]} />);
    expect(host.calls(COMMANDS.reportHudBoxes)).toEqual([
      { boxes: [{ name: "top-left", x: 32, y: 32, width: 200, height: 100 }] },
      { boxes: [{ name: "top-left", x: 32, y: 32, width: 200, height: 100 }, { name: "top-right", x: 600, y: 32, width: 100, height: 50 }] },
      { boxes: [] },
    ]);
  });
});
