// The three programs the benchmarks compare: Orvane itself, the bare two-view program and
// Debian's Chromium with two app windows. Each start resolves with `{ pid, stop }`.
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { binary, launch, privateDesktop, root, startSimulator, stop } from "../../e2e/harness.mjs";
import { signInByLink } from "../../e2e/sign-in.mjs";
import { simControl } from "../../e2e/sim.mjs";

export const twoViewBinary = join(root, "build/bench/two-view");
export const overlayViewBinary = join(root, "build/bench/overlay-view");
export const pageUri = (name) => `file://${join(root, "bench/pages", name)}`;

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export async function until(what, probe, ms = 60000, every = 10) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(every);
  }
}

/** Whether a window with exactly this title is mapped. */
export function mapped(title) {
  try {
    return execFileSync("xdotool", ["search", "--onlyvisible", "--name", `^${title}$`], { encoding: "utf8" }).trim() !== "";
  } catch {
    return false;
  }
}

const APP_ID = "app.orvane.desktop";
/** Whether Orvane's tray menu actions are on the session bus. */
export function trayRegistered(env) {
  try {
    const out = execFileSync("gdbus", ["call", "--session", "--dest", APP_ID, "--object-path",
      "/" + APP_ID.replaceAll(".", "/"), "--method", "org.gtk.Actions.DescribeAll"], { encoding: "utf8", env, timeout: 5000 });
    return out.includes("'totalTime'");
  } catch {
    return false;
  }
}

export function startTwoView(uriA, uriB) {
  const child = launch(twoViewBinary, [uriA, uriB], process.env, "two-view");
  return { pid: child.pid, child, stop: () => stop(child) };
}

export const twoViewReady = () => mapped("Two view A") && mapped("Two view B");

/** One clear view in one screen-sized transparent window: the HUD's shape with nothing of its own; `env` is added to its environment. */
export function startOverlayView(uri, env = {}) {
  const child = launch(overlayViewBinary, [uri], { ...process.env, ...env }, "overlay-view");
  return { pid: child.pid, child, stop: () => stop(child) };
}

export const overlayViewReady = () => mapped("Overlay view");

const CHROMIUM_FLAGS = ["--no-sandbox", "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", "--password-store=basic"];

/** Chromium with one app window per URL, all in one browser; `flags` are added to its command line. */
export async function startChromium(urls, flags = []) {
  const profile = mkdtempSync(join(tmpdir(), "bench-chromium-"));
  const args = (url) => [...CHROMIUM_FLAGS, ...flags, `--user-data-dir=${profile}`, `--app=${url}`];
  const child = launch("/usr/bin/chromium", args(urls[0]), process.env, "chromium");
  await until("Chromium's first window", () => windowCount(child.pid) > 0, 60000, 200);
  for (const url of urls.slice(1)) {
    // A second launch with the same profile hands the URL to the running browser and exits.
    const second = launch("/usr/bin/chromium", args(url), process.env, "chromium (second)");
    await second.exited;
  }
  await until("Chromium's windows", () => windowCount(child.pid) >= urls.length, 60000, 200);
  return {
    pid: child.pid,
    child,
    profile,
    stop: async () => {
      await stop(child);
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

export const qtViewProgram = join(root, "bench/qt-webengine/hud_window.py");

/** Whether Debian's Qt WebEngine for Python is installed (python3-pyqt5.qtwebengine). */
export function qtWebEngineInstalled() {
  try {
    execFileSync("/usr/bin/python3", ["-c", "import PyQt5.QtWebEngineWidgets"], { stdio: "ignore" });
    return true;
  } catch {
    return false;
  }
}

/** The HUD window's prototype on Qt WebEngine (bench/qt-webengine), loading `url`; `env` is added to its environment. */
export function startQtView(url, env = {}) {
  const child = launch("/usr/bin/python3", [qtViewProgram, url], { ...process.env, ...env }, "qt-webengine view");
  return { pid: child.pid, child, stop: () => stop(child) };
}

/** The ids of the mapped top-level windows owned by a process. */
export function windowsOf(pid) {
  try {
    return execFileSync("xdotool", ["search", "--onlyvisible", "--pid", String(pid), "--name", "."], { encoding: "utf8" })
      .split("\n").filter(Boolean);
  } catch {
    return [];
  }
}

const windowCount = (pid) => windowsOf(pid).length;

/**
 * Orvane in a private home against the simulator (one long steady ride, started on demand),
 * signed in through an orvane:// link. `startRide` begins the ride and resolves once the trainer
 * application has accepted the LAN link's pairing. `appBinary` and `startSim` put other builds in
 * place of Orvane and the simulator; `hudPrefs` is written to hud-prefs.json before it starts.
 */
export async function startOrvaneSignedIn({ scenario = "steady-power", extraEnv = {}, simArgs = [], appBinary = binary,
  startSim = startSimulator, hudPrefs = null } = {}) {
  const desktop = privateDesktop();
  if (hudPrefs) {
    mkdirSync(desktop.dataFolder, { recursive: true });
    writeFileSync(join(desktop.dataFolder, "hud-prefs.json"), JSON.stringify(hudPrefs));
  }
  const sim = await startSim(["--scenario", scenario, "--start-after", "never", ...simArgs], desktop.env);
  const control = simControl(sim.baseUrl);
  Object.assign(desktop.env, { ORVANE_API_BASE_URL: sim.baseUrl, ORVANE_WEB_BASE_URL: sim.baseUrl, ...extraEnv });
  const app = launch(appBinary, [], desktop.env, "orvane");
  await until("the settings window", () => mapped("Orvane — Settings"), 60000, 100);
  // The page may not listen for links yet right after the window maps: the link is handed again.
  await signInByLink(await control.mintSession({ ttlSeconds: 3600 }), {
    env: desktop.env, dataFolder: desktop.dataFolder, program: appBinary, ms: 60000, relaunchAfterMs: 5000, every: 200,
  });
  return {
    pid: app.pid,
    app,
    sim,
    control,
    env: desktop.env,
    startRide: async () => {
      const accepted = await control.acceptedPairings();
      await control.startRide();
      await until("the LAN link", async () => (await control.acceptedPairings()) > accepted, 60000, 100);
    },
    stop: async () => {
      await stop(app);
      await stop(sim.process);
      await desktop.remove();
    },
  };
}
