import { describe, expect, it } from "vitest";
import { PANEL_KEYS, defaultVisibility, overlayStoredVisibility } from "./visibility";

describe("stored visibility", () => {
  it("has eleven panels, all shown by default", () => {
    expect(PANEL_KEYS).toHaveLength(11);
    expect(Object.values(defaultVisibility()).every(Boolean)).toBe(true);
  });

  it("overlays stored flags; a missing one keeps its default, a null one hides", () => {
    const map = overlayStoredVisibility({ rideGraph: false, misc: null, unknown: false });
    expect(map).toEqual({ ...defaultVisibility(), rideGraph: false, misc: false });
  });

  it.each([null, "power", [false], 3])("ignores a stored %j that is not an object", (stored) => {
    expect(overlayStoredVisibility(stored)).toEqual(defaultVisibility());
  });
});
