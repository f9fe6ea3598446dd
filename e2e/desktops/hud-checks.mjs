// What the desktop files check of the HUD's pictures: the patterned desktop of e2e/hud-looks shown
// by a full-screen window below the HUD, and the HUD's power group compared with that test's
// reference picture, pixel by pixel within a fuzz.
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, renameSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { PATTERN } from "../desktop.mjs";
import { root } from "../harness.mjs";
import { snapshots } from "../pages/hudSnapshots.mjs";
import { sleep } from "../x11.mjs";

export const REFERENCE = join(root, "e2e", "hud-looks", "steady.png");
/** The top-right group (power and its target) in the reference, at the HUD's own origin. */
export const TOP_RIGHT = { x: 1500, y: 30, width: 390, height: 70 };
/** Between the HUD's groups, where it draws nothing. */
export const BETWEEN = { x: 640, y: 260, width: 640, height: 300 };
/** The reference's ride, paused so that its clocks hold and the picture settles. */
export const STEADY_RIDE = { ...structuredClone(snapshots.workout), rideState: "paused", events: [] };

const scratch = mkdtempSync(join(tmpdir(), "orvane-hud-checks-"));

/** Writes the patterned desktop as the references show it (ImageMagick's `display` draws it two pixels in). */
export function referencePattern(path, { width, height }) {
  execFileSync("convert", ["-size", `${width}x${height}`, "pattern:checkerboard", "-fill", PATTERN.light, "-opaque",
    "#999999", "-fill", PATTERN.dark, "-opaque", "#666666", "-roll", "+2+2", path]);
  return path;
}

export const at = (region, dy) => ({ ...region, y: region.y + dy });

/** Pixels that differ by more than `fuzz` between a region of one picture and a region of another. */
export function differing(a, regionA, b, regionB, fuzz = "10%") {
  const crop = ({ x, y, width, height }) => `${width}x${height}+${x}+${y}`;
  const one = join(scratch, "a.png"), two = join(scratch, "b.png");
  execFileSync("convert", [a, "-crop", crop(regionA), "+repage", one]);
  execFileSync("convert", [b, "-crop", crop(regionB), "+repage", two]);
  const out = execFileSync("sh", ["-c", `compare -metric AE -fuzz ${fuzz} "${one}" "${two}" null: 2>&1 || true`],
    { encoding: "utf8" });
  return Number(out.trim().split(/\s/)[0]);
}

/**
 * Sends the ride with `send` every 300 ms until two screenshots 700 ms apart are the same and
 * `shown(path)` holds; returns the path of the last.
 */
export async function settledPicture({ screenshot, send, path, shown, screen }) {
  let sending = true;
  const sender = (async () => {
    for (; sending; await sleep(300)) send();
  })();
  try {
    const previous = `${path}.previous.png`;
    const whole = { x: 0, y: 0, ...screen };
    for (const end = Date.now() + 60000; ;) {
      await sleep(700);
      if (existsSync(path)) renameSync(path, previous);
      screenshot(path);
      if (shown(path) && existsSync(previous) && differing(path, whole, previous, whole, "2%") === 0) return path;
      if (Date.now() > end) throw new Error(`the HUD did not settle on one picture in 60 s (see ${path})`);
    }
  } finally {
    sending = false;
    await sender;
  }
}
