// A desktop with a real EWMH window manager (openbox) and a menu bar along the top of the
// screen (a tint2 panel that reserves its height), so that the window manager publishes a work
// area that begins below the bar.
import { execFileSync } from "node:child_process";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { launch } from "./harness.mjs";
import { waitFor } from "./x11.mjs";

/** A root window property as a list of numbers (CARDINAL or WINDOW), or [] when it is not set. */
export function rootNumbers(property) {
  const out = execFileSync("xprop", ["-root", property], { encoding: "utf8" });
  const values = out.split(/[=#]/).slice(1).join(" ").match(/0x[0-9a-f]+|\d+/gi) ?? [];
  return values.map(Number);
}

/** The work area of the first desktop as the window manager publishes it, or null. */
export function workArea() {
  const [x, y, width, height] = rootNumbers("_NET_WORKAREA");
  return width ? { x, y, width, height } : null;
}

/** The id of the window the window manager has raised and focused last. */
export const activeWindow = () => rootNumbers("_NET_ACTIVE_WINDOW")[0];

/**
 * Starts openbox and a top panel `panelHeight` pixels high in the current X display; resolves
 * once the work area leaves the panel out. Both run until `stopAll`.
 */
export async function menuBarDesktop(folder, env, { panelHeight = 32 } = {}) {
  const config = join(folder, "tint2rc");
  writeFileSync(config, [
    // Background 1, a dark bar, then the panel that uses it: a clock across the top.
    "rounded = 0",
    "border_width = 0",
    "background_color = #20242c 100",
    "panel_items = C",
    "panel_position = top center horizontal",
    `panel_size = 100% ${panelHeight}`,
    "panel_layer = top",
    "strut_policy = follow_size",
    "panel_background_id = 1",
    "time1_format = %H:%M",
    "clock_font_color = #e8e8e8 100",
    "",
  ].join("\n"));
  // The window manager takes the panel over whichever of the two comes up first.
  const windowManager = launch("openbox", ["--sm-disable"], env, "openbox");
  const panel = launch("tint2", ["-c", config], env, "tint2");
  await waitFor(`a work area below the ${panelHeight} px panel`, () => workArea()?.y === panelHeight, 20000).catch((error) => {
    throw new Error(`${error.message}; openbox wrote:\n${windowManager.log}\ntint2 wrote:\n${panel.log}`);
  });
}
