import { describe, expect, it, vi } from "vitest";
import { readAutostart, toggleAutostart, type AutostartDeps } from "./autostart";

function platform(fails = false): AutostartDeps & { [K in keyof AutostartDeps]: ReturnType<typeof vi.fn> } {
  const answer = () => (fails ? Promise.reject("login items unavailable") : Promise.resolve());
  return { isEnabled: vi.fn(async () => true), enable: vi.fn(answer), disable: vi.fn(answer) };
}

describe("toggleAutostart", () => {
  it.each([
    { from: false, calls: "enable", fails: false, shown: true },
    { from: true, calls: "disable", fails: false, shown: false },
    { from: false, calls: "enable", fails: true, shown: false },
    { from: true, calls: "disable", fails: true, shown: true },
  ] as const)("from $from calls $calls (failing: $fails) and shows $shown", async ({ from, calls, fails, shown }) => {
    const p = platform(fails);
    await expect(toggleAutostart(from, p)).resolves.toBe(shown);
    expect(p[calls]).toHaveBeenCalledTimes(1);
    expect(p[calls === "enable" ? "disable" : "enable"]).not.toHaveBeenCalled();
  });
});

describe("readAutostart", () => {
  it("answers the platform's flag, or null when it cannot be read", async () => {
    await expect(readAutostart(platform())).resolves.toBe(true);
    await expect(readAutostart({ ...platform(), isEnabled: () => Promise.reject("no") })).resolves.toBeNull();
  });
});
