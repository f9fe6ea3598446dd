import { act, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeBridge } from "../../test/fakeBridge";

function Second({ second, hook }: { second: number | null; hook: (s: number | null) => void }) {
  hook(second);
  return <span data-testid="second">{second}</span>;
}

async function loadHook(flag: string | undefined) {
  vi.resetModules();
  if (flag !== undefined) vi.stubEnv("VITE_BENCH", flag);
  return (await import("./useSampleStamps")).useSampleStamps;
}

const hopsAndSeconds = (log: { mock: { calls: unknown[][] } }) =>
  log.mock.calls.map(([line]) => String(line).split(" ").slice(0, 3).join(" "));

describe("useSampleStamps", () => {
  afterEach(() => {
    vi.unstubAllEnvs();
    vi.restoreAllMocks();
  });

  it("in a benchmark build stamps each publication taken in and each new second once the DOM shows it", async () => {
    const bridge = installFakeBridge("hud");
    const hook = await loadHook("1");
    const shownWhenLogged: string[] = [];
    const log = vi
      .spyOn(console, "log")
      .mockImplementation(() => shownWhenLogged.push(screen.getByTestId("second").textContent ?? ""));
    const { rerender } = render(<Second second={61} hook={hook} />);
    rerender(<Second second={61} hook={hook} />);
    rerender(<Second second={null} hook={hook} />);
    act(() => bridge.emit("ride-data", { trainerData: { elapsedSeconds: 62.5 } }));
    act(() => bridge.emit("ride-data", { trainerData: null }));
    rerender(<Second second={62.5} hook={hook} />);
    expect(hopsAndSeconds(log)).toEqual(["[bench] shown 61", "[bench] received 62.5", "[bench] shown 62.5"]);
    expect(shownWhenLogged).toEqual(["61", "", "62.5"]);
    const atMs = Number(String(log.mock.calls[2][0]).split(" ")[3]);
    expect(Math.abs(atMs - Date.now())).toBeLessThan(1000);
  });

  it("stamps nothing in any other build", async () => {
    const bridge = installFakeBridge("hud");
    const hook = await loadHook(undefined);
    const log = vi.spyOn(console, "log").mockImplementation(() => {});
    const { rerender } = render(<Second second={180} hook={hook} />);
    act(() => bridge.emit("ride-data", { trainerData: { elapsedSeconds: 190 } }));
    rerender(<Second second={190} hook={hook} />);
    expect(log).not.toHaveBeenCalled();
    expect(bridge.listenerCount("ride-data")).toBe(0);
  });
});
