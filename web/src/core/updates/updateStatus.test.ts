import { describe, expect, it } from "vitest";
import {
  applyUpdateStatus,
  type InstallAction,
  type UpdateReport,
  type UpdateStatus,
  type UpdateView,
} from "./updateStatus";

const install: InstallAction = async () => {};
const olderInstall: InstallAction = async () => {};
const statuses: Record<string, UpdateStatus> = {
  checking: { state: "checking" },
  "up-to-date": { state: "up-to-date" },
  available: { state: "available", version: "0.5.0", install },
  downloading: { state: "downloading" },
  error: { state: "error", message: "offline" },
};
const viewOf = (name: string): UpdateView => ({
  status: statuses[name] ?? null,
  installAction: olderInstall,
});

describe("applyUpdateStatus", () => {
  // [current, incoming state, source, state shown afterwards]
  it.each([
    ["none", "checking", "check", "checking"],
    ["checking", "up-to-date", "check", "up-to-date"],
    ["checking", "error", "check", "error"],
    ["error", "checking", "check", "checking"],
    ["up-to-date", "available", "check", "available"],
    ["available", "checking", "check", "available"],
    ["available", "error", "check", "available"],
    ["available", "up-to-date", "check", "up-to-date"],
    ["available", "available", "check", "available"],
    ["downloading", "checking", "check", "downloading"],
    ["downloading", "error", "check", "downloading"],
    ["downloading", "available", "check", "downloading"],
    ["downloading", "up-to-date", "check", "downloading"],
    ["available", "downloading", "install", "downloading"],
    ["downloading", "error", "install", "error"],
    ["available", "error", "install", "error"],
  ] as const)("%s + %s from the %s shows %s", (current, incoming, from, shown) => {
    const report: UpdateReport = { from, status: statuses[incoming] };
    expect(applyUpdateStatus(viewOf(current), report).status?.state).toBe(shown);
  });

  it('remembers the install action of an applied "available" and keeps it through later statuses', () => {
    let view = applyUpdateStatus(viewOf("none"), { from: "check", status: statuses.available });
    expect(view.installAction).toBe(install);
    view = applyUpdateStatus(view, { from: "install", status: statuses.downloading });
    view = applyUpdateStatus(view, { from: "install", status: statuses.error });
    expect(view.installAction).toBe(install);
  });

  it("returns the same view when a status is dropped, so nothing redraws", () => {
    const view = viewOf("available");
    expect(applyUpdateStatus(view, { from: "check", status: statuses.checking })).toBe(view);
  });
});
