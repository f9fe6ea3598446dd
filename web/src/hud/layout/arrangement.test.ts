import { describe, expect, it } from "vitest";
import type { Place } from "./anchoring";
import { readPlace, readPlaces, withoutDisplay, withPlaces } from "./arrangement";

const place: Place = { anchor: "bottom-right", x: 32, y: 400 };

describe("reading the stored arrangement", () => {
  it.each<[string, unknown, unknown]>([
    ["a place", place, place],
    [
      "fractions and offsets from the middle",
      { anchor: "center", x: -12.5, y: 0 },
      { anchor: "center", x: -12.5, y: 0 },
    ],
    ["an unknown anchor", { ...place, anchor: "middle" }, null],
    ["an offset that is text", { ...place, x: "32" }, null],
    ["a missing offset", { anchor: "top", x: 3 }, null],
    ["an offset past any screen", { ...place, y: 1e9 }, null],
    ["not a number", { ...place, y: Number.NaN }, null],
    ["an array", ["bottom-right", 32, 400], null],
    ["null", null, null],
  ])("%s", (_, stored, expected) => {
    expect(readPlace(stored)).toEqual(expected);
  });

  it("takes the usable places of the display's groups and nothing else", () => {
    const stored = {
      "LG TV": { power: place, time: { anchor: "left" }, clock: place, __proto__: place },
      "eDP-1": { metrics: place },
    };
    expect(readPlaces(stored, "LG TV")).toEqual({ power: place });
    expect(readPlaces(stored, "eDP-1")).toEqual({ metrics: place });
    expect(readPlaces(stored, "HDMI-1")).toEqual({});
  });

  it.each<[string, unknown]>([
    ["no arrangement", null],
    ["an array", [place]],
    ["text", "power"],
    ["a display entry that is no object", { screen: [place] }],
    ["a name the object only inherits", {}],
  ])("gives every group its default place for %s", (_, stored) => {
    expect(readPlaces(stored, "screen")).toEqual({});
    expect(readPlaces(stored, "toString")).toEqual({});
  });
});

describe("changing the stored arrangement", () => {
  it("sets a display's places over what it holds and leaves the other displays as stored", () => {
    const stored = { screen: { power: place, clock: 1 }, other: { time: "hand-edited" } };
    const moved: Place = { anchor: "top-left", x: 40, y: 40 };
    expect(withPlaces(stored, "screen", { power: moved, time: place })).toEqual({
      screen: { power: moved, clock: 1, time: place },
      other: { time: "hand-edited" },
    });
    expect(withPlaces("broken", "screen", { power: moved })).toEqual({ screen: { power: moved } });
    expect(withPlaces({ screen: 3 }, "screen", { power: moved })).toEqual({ screen: { power: moved } });
  });

  it("resets one display only", () => {
    expect(withoutDisplay({ screen: { power: place }, other: { time: place } }, "screen")).toEqual({
      other: { time: place },
    });
    expect(withoutDisplay(null, "screen")).toEqual({});
  });
});
