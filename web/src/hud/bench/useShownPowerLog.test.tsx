import { render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

function Power({ power, hook }: { power: number | null; hook: (p: number | null) => void }) {
  hook(power);
  return <span data-testid="power">{power}</span>;
}

async function loadHook(flag: string | undefined) {
  vi.resetModules();
  if (flag !== undefined) vi.stubEnv("VITE_BENCH_LATENCY", flag);
  return (await import("./useShownPowerLog")).useShownPowerLog;
}

describe("useShownPowerLog", () => {
  afterEach(() => {
    vi.unstubAllEnvs();
    vi.restoreAllMocks();
  });

  it("in a benchmark build logs each new power once, when the DOM already shows it", async () => {
    const hook = await loadHook("1");
    const shownWhenLogged: string[] = [];
    const log = vi.spyOn(console, "log").mockImplementation(() => shownWhenLogged.push(screen.getByTestId("power").textContent ?? ""));
    const { rerender } = render(<Power power={201.4} hook={hook} />);
    rerender(<Power power={201.4} hook={hook} />);
    rerender(<Power power={null} hook={hook} />);
    rerender(<Power power={215} hook={hook} />);
    expect(log.mock.calls.map(([line]) => String(line).split(" ").slice(0, 3).join(" "))).toEqual([
      "[bench] power-shown 201",
      "[bench] power-shown 215",
    ]);
    expect(shownWhenLogged).toEqual(["201.4", "215"]);
    const atMs = Number(String(log.mock.calls[1][0]).split(" ")[3]);
    expect(Math.abs(atMs - Date.now())).toBeLessThan(1000);
  });

  it("logs nothing in any other build", async () => {
    const hook = await loadHook(undefined);
    const log = vi.spyOn(console, "log").mockImplementation(() => {});
    const { rerender } = render(<Power power={180} hook={hook} />);
    rerender(<Power power={190} hook={hook} />);
    expect(log).not.toHaveBeenCalled();
  });
});
