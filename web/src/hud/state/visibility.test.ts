import { describe, expect, it } from "vitest";
import { STORED_VISIBILITY_CASES } from "../../core/contract";
import { PANEL_KEYS, defaultVisibility, overlayStoredVisibility, type PanelKey } from "./visibility";

describe("stored visibility", () => {
  it("shows every panel of the contract by default", () => {
    expect(Object.keys(defaultVisibility())).toEqual(PANEL_KEYS);
    expect(Object.values(defaultVisibility()).every(Boolean)).toBe(true);
  });

  it("overlays stored flags; only false hides, unknown keys are dropped", () => {
    const map = overlayStoredVisibility({ rideGraph: false, misc: null, unknown: false });
    expect(map).toEqual({ ...defaultVisibility(), rideGraph: false });
  });

  // The same table decides the tray's check marks in the host's tests.
  it.each(STORED_VISIBILITY_CASES)("stored $stored shows $key: $shown", ({ stored, key, shown }) => {
    expect(overlayStoredVisibility(stored)[key as PanelKey]).toBe(shown);
  });

  it.each([null, "power", [false], 3])("ignores a stored %j that is not an object", (stored) => {
    expect(overlayStoredVisibility(stored)).toEqual(defaultVisibility());
  });
});
