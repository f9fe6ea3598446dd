import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { installFakeBridge } from "../test/fakeBridge";
import { HudArrangeRow } from "./HudArrangeRow";

describe("the HUD section's arrange row", () => {
  it("asks the host for arrange mode, and a refusal leaves the window as it was", async () => {
    const bridge = installFakeBridge("settings");
    bridge.fail("arrange_hud", "unknown command `arrange_hud`");
    render(<HudArrangeRow />);
    fireEvent.click(screen.getByRole("button", { name: "Arrange…" }));
    await Promise.resolve();
    expect(bridge.calls("arrange_hud")).toEqual([{ arranging: true }]);
    expect(screen.getByRole("button", { name: "Arrange…" })).toBeInTheDocument();
  });
});
