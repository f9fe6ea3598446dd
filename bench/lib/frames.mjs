// Frames an X window shows over a window of time, counted from the X server's damage reports
// by build/bench/frame-count (bench/frame-count/frame_count.c).
import { execFile, execFileSync } from "node:child_process";
import { join } from "node:path";
import { root } from "../../e2e/harness.mjs";

const counter = join(root, "build/bench/frame-count");

/** The id of the window with exactly this title, mapped or not (the HUD is override-redirect). */
export function windowId(title) {
  return execFileSync("xdotool", ["search", "--name", `^${title}$`], { encoding: "utf8" }).trim().split("\n")[0];
}

/** Frames a second the window shows over `seconds`: { perSecond, full } (full: whole-window frames a second). */
export function framesPerSecond(window, seconds) {
  return new Promise((resolve, reject) =>
    execFile(counter, [window, String(seconds)], { encoding: "utf8" }, (error, stdout) => {
      if (error) return reject(error);
      const [frames, wall, full] = stdout.trim().split(" ").map(Number);
      resolve({ perSecond: frames / wall, full: full / wall });
    }),
  );
}
