// What lies under the HUD in the tests: a patterned desktop picture, and a window that records
// the clicks it receives.
import { execFileSync } from "node:child_process";
import { join } from "node:path";
import { launch } from "./harness.mjs";
import { findWindows, waitFor, windowInfo } from "./x11.mjs";

export const PATTERN = { light: "#2f8f4f", dark: "#b03080" };

/** Covers the screen with a green and purple checkerboard; resolves once it is mapped. */
export function patternedDesktop(folder, env) {
  return desktopPicture(folder, env, [
    "pattern:checkerboard", "-fill", PATTERN.light, "-opaque", "#999999", "-fill", PATTERN.dark, "-opaque", "#666666",
  ]);
}

/** Covers the screen with a dusk-like gradient, a calmer desktop for pictures of the HUD. */
export function plainDesktop(folder, env) {
  return desktopPicture(folder, env, ["gradient:#51607d-#161b26"]);
}

async function desktopPicture(folder, env, source) {
  const picture = join(folder, "desktop.png");
  const { width, height } = windowInfo("root");
  execFileSync("convert", ["-size", `${width}x${height}`, ...source, picture]);
  const viewer = launch("display", ["-backdrop", picture], env, "desktop picture");
  await waitFor("the desktop picture", () => {
    const [id] = findWindows("ImageMagick: desktop.png");
    return id && windowInfo(id).mapState === "IsViewable";
  });
  return viewer;
}

/** A window at `geometry` ("WxH+X+Y") whose `.clicks()` counts the button presses it received. */
export async function clickRecorder(geometry, env) {
  const xev = launch("xev", ["-geometry", geometry, "-name", "click-recorder", "-event", "button"], env, "xev");
  await waitFor("the click recorder", () => {
    const [id] = findWindows("click-recorder");
    return id && windowInfo(id).mapState === "IsViewable";
  });
  return { process: xev, clicks: () => (xev.log.match(/ButtonPress event/g) ?? []).length };
}
