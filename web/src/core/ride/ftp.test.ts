import { describe, expect, it } from "vitest";
import { ftpOf } from "./ftp";

describe("ftpOf", () => {
  it.each([
    ["its ftp", { ftp: 250, targetPower: 300, targetPct: 100 }, 250],
    ["target power over target percentage", { targetPower: 150, targetPct: 75 }, 200],
    ["the target when its ftp is 0", { ftp: 0, targetPower: 200, targetPct: 80 }, 250],
    ["nothing from a target percentage of 0", { targetPower: 150, targetPct: 0 }, null],
    ["nothing from a target power of 0", { targetPower: 0, targetPct: 50 }, null],
    ["nothing from a negative target power", { targetPower: -20, targetPct: 50 }, null],
    ["nothing from an ftp of 0", { ftp: 0 }, null],
  ])("a sample tells %s", (_name, sample, ftp) => {
    expect(ftpOf({ elapsedSeconds: 1, ...sample })).toBe(ftp);
  });

  it("a missing sample tells nothing", () => {
    expect(ftpOf(null)).toBeNull();
  });
});
