import { describe, expect, it } from "vitest";
import { PANELS } from "../core/contract";
import { PANEL_VIEWS } from "./panels";

describe("the panel table", () => {
  it("has a row for each panel of the contract, in the contract's order", () => {
    expect(Object.keys(PANEL_VIEWS)).toEqual(PANELS.map((panel) => panel.key));
  });

  it.each(PANELS.filter((panel) => panel.group === "route"))(
    "draws the route panel $key on route rides only",
    ({ key }) => {
      expect(PANEL_VIEWS[key as keyof typeof PANEL_VIEWS].rides).toBe("route");
    },
  );
});
