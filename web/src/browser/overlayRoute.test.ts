import { describe, expect, it } from "vitest";
import { HUD_GROUP_NAMES } from "../core/contract";
import { GROUPS_ALONE } from "./groupsAlone";
import { feedUrl, readOverlayRoute } from "./overlayRoute";

describe("the HUD's pages in a browser", () => {
  it.each([
    ["/overlay", { group: null }],
    ["/overlay/power", { group: "power" }],
    ["/overlay/graph", { group: "graph" }],
    ["/overlay/weather", null],
    ["/overlay/", null],
    ["/overlay/power/x", null],
    ["/overlays", null],
  ])("%s", (path, route) => {
    expect(readOverlayRoute(path)).toEqual(route);
  });

  it("draws every group of the contract alone", () => {
    expect(Object.keys(GROUPS_ALONE).sort()).toEqual([...HUD_GROUP_NAMES].sort());
  });

  it("passes the link's token on to the feed", () => {
    expect(feedUrl("")).toBe("/feed");
    expect(feedUrl("?token=q7Vd0_5ZQm-3yJ8c1xKf2A")).toBe("/feed?token=q7Vd0_5ZQm-3yJ8c1xKf2A");
    expect(feedUrl("?x=1&token=a%2Bb")).toBe("/feed?token=a%2Bb");
  });
});
