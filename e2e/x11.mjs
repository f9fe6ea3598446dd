// Small helpers over the X tools of the headless session (xdotool, xwininfo, import).
import { execFileSync, spawnSync } from "node:child_process";

/** Window ids whose title matches the regular expression `pattern` exactly. */
export function findWindows(title) {
  try {
    const out = execFileSync("xdotool", ["search", "--name", `^${title}$`], { encoding: "utf8" });
    return out.split("\n").filter(Boolean);
  } catch {
    return []; // xdotool exits 1 when nothing matches
  }
}

/**
 * Whether the window titled `title` is on screen. A window list taken while windows come and go
 * (a page process killed, its windows with it) may miss it or name one already gone: that reads
 * as not on screen, and the caller's next poll asks again.
 */
export function windowMapped(title) {
  const [id] = findWindows(title);
  if (id === undefined) return false;
  try {
    return windowInfo(id).mapState === "IsViewable";
  } catch {
    return false;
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

/** The screen, or only `region` of it (quicker to write and compare when polled). */
export function screenshot(path, region) {
  const crop = region ? ["-crop", `${region.width}x${region.height}+${region.x}+${region.y}`, "+repage"] : [];
  // A screenshot never takes long; one that hangs fails here instead of using up the test's time.
  execFileSync("import", ["-window", "root", ...crop, path], { timeout: 30000 });
}

/** Writes `region` of the picture `source` to `path`; returns `path`. */
export function cropPicture(source, { x, y, width, height }, path) {
  execFileSync("convert", [source, "-crop", `${width}x${height}+${x}+${y}`, "+repage", path]);
  return path;
}

/** The number of distinct colours in a window's current picture (1 or 2 until a page paints). */
export function colourCount(id) {
  return Number(execFileSync("import", ["-window", id, "-format", "%k", "info:"], { encoding: "utf8" }).trim());
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** Polls `probe` until it returns a truthy value; throws with `what` after `ms`. */
export async function waitFor(what, probe, ms = 20000, every = 100) {
  const end = Date.now() + ms;
  for (;;) {
    const value = probe();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(every);
  }
}

/** As `waitFor`, for a probe that returns a promise (a question to the simulator). */
export async function waitForAsync(what, probe, ms = 20000, every = 250) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out after ${ms} ms waiting for ${what}`);
    await sleep(every);
  }
}

/** Share (0 to 1) of a screenshot region's pixels within 2% of `colour` ("#rrggbb"). */
export function colourShare(png, { x, y, width, height }, colour) {
  const out = execFileSync(
    "convert",
    [png, "-crop", `${width}x${height}+${x}+${y}`, "+repage", "-alpha", "off", "-fuzz", "2%",
      "-fill", "black", "+opaque", colour, "-fill", "white", "-opaque", colour, "-format", "%[fx:mean]", "info:"],
    { encoding: "utf8" },
  );
  return Number(out.trim());
}

/** The number of pixels that differ between the same region of two screenshots. */
export function differingPixels(pngA, pngB, { x, y, width, height }) {
  const crop = `${width}x${height}+${x}+${y}`;
  // compare writes the metric on stderr and exits 1 when the pictures differ.
  const result = spawnSync(
    "compare",
    ["-metric", "AE", `${pngA}[${crop}]`, `${pngB}[${crop}]`, "null:"],
    { encoding: "utf8" },
  );
  return Number(result.stderr.trim().split(/\s/)[0]);
}

export function regionColours(png, { x, y, width, height }) {
  return Number(
    execFileSync("convert", [png, "-crop", `${width}x${height}+${x}+${y}`, "+repage", "-format", "%k", "info:"], {
      encoding: "utf8",
    }).trim(),
  );
}

/** Clicks the left button at a point of the screen. */
export function clickAt(x, y) {
  execFileSync("xdotool", ["mousemove", "--sync", String(x), String(y), "click", "1"]);
}

/** The bounding box, in screen coordinates, of a colour's pixels inside a region, or null. */
export function colourBox(png, { x, y, width, height }, colour) {
  const box = execFileSync(
    "convert",
    [png, "-crop", `${width}x${height}+${x}+${y}`, "+repage", "-alpha", "off", "-fuzz", "3%",
      "-fill", "black", "+opaque", colour, "-fill", "white", "-opaque", colour, "-format", "%@", "info:"],
    { encoding: "utf8" },
  ).match(/^(\d+)x(\d+)\+(\d+)\+(\d+)$/);
  if (!box || Number(box[1]) < 2 || Number(box[2]) < 2) return null;
  return { x: x + Number(box[3]), y: y + Number(box[4]), width: Number(box[1]), height: Number(box[2]) };
}
