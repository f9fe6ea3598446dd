// Small helpers over the X tools of the headless session (xdotool, xwininfo, import).
import { execFileSync } from "node:child_process";

/** Window ids whose title matches the regular expression `pattern` exactly. */
export function findWindows(title) {
  try {
    const out = execFileSync("xdotool", ["search", "--name", `^${title}$`], { encoding: "utf8" });
    return out.split("\n").filter(Boolean);
  } catch {
    return []; // xdotool exits 1 when nothing matches
  }
}

/** Geometry and map state of a window (or of the root window with id "root"). */
export function windowInfo(id) {
  const args = id === "root" ? ["-root"] : ["-id", id];
  const out = execFileSync("xwininfo", args, { encoding: "utf8" });
  const field = (name) => out.match(new RegExp(`${name}:\\s+(-?\\w+)`))[1];
  return {
    x: Number(field("Absolute upper-left X")),
    y: Number(field("Absolute upper-left Y")),
    width: Number(field("Width")),
    height: Number(field("Height")),
    mapState: field("Map State"),
  };
}

export function unmap(id) {
  execFileSync("xdotool", ["windowunmap", "--sync", id]);
}

export function screenshot(path) {
  execFileSync("import", ["-window", "root", path]);
}

/** The number of distinct colours in a window's current picture (1 or 2 until a page paints). */
export function colourCount(id) {
  return Number(execFileSync("import", ["-window", id, "-format", "%k", "info:"], { encoding: "utf8" }).trim());
}

/** Polls `probe` until it returns a truthy value; throws with `what` after `ms`. */
export async function waitFor(what, probe, ms = 20000, every = 100) {
  const end = Date.now() + ms;
  for (;;) {
    const value = probe();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, every));
  }
}
