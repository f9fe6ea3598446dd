import { render } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { RootView } from "./RootView";

describe("RootView", () => {
  it.each([
    ["/hud", "hud"],
    ["/settings", "settings"],
    ["/", "settings"],
    ["/hud/extra", "settings"],
    ["/anything", "settings"],
  ])("mounts the view for %s", (path, view) => {
    const { container } = render(<RootView path={path} />);
    expect(container.querySelector(`[data-view="${view}"]`)).not.toBeNull();
  });
});
