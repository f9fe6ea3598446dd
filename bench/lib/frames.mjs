// Frames an X window shows over a window of time, counted from the X server's damage reports
// by build/bench/frame-count (bench/frame-count/frame_count.c).
import { execFile, execFileSync, spawn } from "node:child_process";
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

/**
 * Watches a window's damage from now on and resolves with the monotonic time (ms) of the first
 * damage at or after `sinceMs()` (asked as each report arrives: the moment may not be known yet),
 * or null after `seconds`.
 */
export function firstFrameAfter(window, sinceMs, seconds = 30) {
  return new Promise((resolve) => {
    const child = spawn(counter, [window, String(seconds)], { env: { ...process.env, FRAME_COUNT_RECTANGLES: "1" },
      stdio: ["ignore", "ignore", "pipe"] });
    let rest = "";
    let found = null;
    child.stderr.setEncoding("utf8");
    child.stderr.on("data", (text) => {
      const lines = (rest + text).split("\n");
      rest = lines.pop();
      for (const line of lines) {
        const atMs = Number(line.split(" ")[0]) * 1000;
        const since = sinceMs();
        if (found === null && since !== null && atMs >= since) {
          found = atMs;
          child.kill();
        }
      }
    });
    child.on("exit", () => resolve(found));
  });
}
