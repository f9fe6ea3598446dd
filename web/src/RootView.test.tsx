import { render } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import { RootView } from "./RootView";
import { installFakeBridge } from "./test/fakeBridge";

describe("RootView", () => {
  beforeEach(() => {
    installFakeBridge()
      .on("plugin:app|version", () => "0.4.101")
      .on("plugin:updater|check", () => null);
  });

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
