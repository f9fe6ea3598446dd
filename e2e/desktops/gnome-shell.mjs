// A private, headless GNOME Shell: Debian's gnome-shell as a Wayland compositor with one virtual
// monitor and XWayland, on a session bus of its own and a system bus of its own (the shell asks the
// system bus for power and login services; an empty bus answers that none runs). Screenshots,
// clicks and keys go through the shell's own D-Bus services (shell_input.py), so they see and
// reach Wayland-native and X11 windows alike, as a rider's do.
import { execFileSync } from "node:child_process";
import { chmodSync, existsSync, mkdirSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { spawnBusDaemon } from "../bus-daemon.mjs";
import { launch, stop } from "../harness.mjs";
import { waitFor } from "../x11.mjs";

const input = fileURLToPath(new URL("./shell_input.py", import.meta.url));
// Debian's Python, which has the GObject bindings (another python3 may come first on PATH).
export const python = "/usr/bin/python3";
export const APPINDICATOR_EXTENSION = "ubuntu-appindicators@ubuntu.com";

/** Why this machine cannot run GNOME Shell here, or null. */
export function missingGnome() {
  const missing = ["gnome-shell", "dbus-daemon", "gsettings", "gdbus", python].filter((tool) => {
    try {
      execFileSync("sh", ["-c", `command -v ${tool}`], { stdio: "ignore" });
      return false;
    } catch {
      return true;
    }
  });
  return missing.length ? `not installed: ${missing.join(", ")} (scripts/install-deps.sh --desktops)` : null;
}

/** Starts a D-Bus daemon listening at `address`-less private socket; resolves with {daemon, address}. */
function startBusDaemon(env, socket) {
  const args = ["--session", "--nofork", "--print-address=1", ...(socket ? [`--address=unix:path=${socket}`] : [])];
  return spawnBusDaemon("dbus-daemon", args, env);
}

/**
 * Starts the shell in `folder` (a fresh folder of the test's); resolves once it runs with its
 * overview left, as a rider finds the desktop after logging in.
 */
export async function startGnomeShell(folder, { size = "1920x1080" } = {}) {
  const runtime = join(folder, "run");
  const home = join(folder, "home");
  mkdirSync(runtime, { recursive: true });
  chmodSync(runtime, 0o700);
  mkdirSync(home, { recursive: true });
  const base = {
    PATH: process.env.PATH,
    HOME: home,
    XDG_RUNTIME_DIR: runtime,
    XDG_DATA_HOME: join(home, "data"),
    XDG_CONFIG_HOME: join(home, "config"),
    XDG_CACHE_HOME: join(home, "cache"),
    LANG: "C.UTF-8",
    NO_AT_BRIDGE: "1", // no accessibility bus: nothing outlives the test
  };
  const system = await startBusDaemon(base, join(runtime, "system_bus_socket"));
  const session = await startBusDaemon(base);
  const busEnv = { ...base, DBUS_SESSION_BUS_ADDRESS: session.address, DBUS_SYSTEM_BUS_ADDRESS: system.address };
  const shell = launch("gnome-shell", ["--headless", "--wayland", "--virtual-monitor", size,
    "--wayland-display=orvane-gnome"], busEnv, "gnome-shell");
  const display = await waitFor("the shell's X display", () => shell.log.match(/Using public X11 display (:\d+)/)?.[1]
    ?? (shell.exitCode !== null && "gone"), 30000).catch((error) => {
    throw new Error(`${error.message}; gnome-shell wrote:\n${shell.log.slice(-3000)}`);
  });
  if (display === "gone") throw new Error(`gnome-shell ended: ${shell.log.slice(-3000)}`);
  const env = { ...busEnv, WAYLAND_DISPLAY: "orvane-gnome", DISPLAY: display, XDG_SESSION_TYPE: "wayland",
    XDG_CURRENT_DESKTOP: "GNOME" };
  const gnome = {
    env,
    shell,
    folder,
    /** The shell's picture of the whole screen, Wayland-native and X11 windows alike. */
    screenshot: (path) => run(env, "screenshot", path),
    click: (x, y) => run(env, "click", ...[x, y, ...size.split("x")].map((n) => String(Math.round(n)))),
    keys: (chord) => run(env, "keys", chord),
    shellProperty: (name) => execFileSync("gdbus", ["call", "--session", "--dest", "org.gnome.Shell", "--object-path",
      "/org/gnome/Shell", "--method", "org.freedesktop.DBus.Properties.Get", "org.gnome.Shell", name],
    { env, encoding: "utf8", timeout: 10000 }).trim(),
    /** Turns the shell's extensions on or off, as the Extensions app does. */
    setExtensions: (uuids) => execFileSync("gsettings", ["set", "org.gnome.shell", "enabled-extensions",
      `[${uuids.map((u) => `'${u}'`).join(", ")}]`], { env, timeout: 10000 }),
    stop: async () => {
      await stop(shell);
      system.daemon.kill();
      session.daemon.kill();
    },
  };
  await waitFor("the shell on the session bus", () => {
    try {
      return gnome.shellProperty("ShellVersion").includes("'");
    } catch {
      return false;
    }
  }, 30000, 250);
  // XWayland's cookie, as the shell hands it to the applications it starts.
  env.XAUTHORITY = await waitFor("XWayland's authority file", () => {
    const file = readdirSync(runtime).find((name) => name.startsWith(".mutter-Xwaylandauth."));
    return file && existsSync(join(runtime, file)) && join(runtime, file);
  }, 20000);
  // A session starts in the overview: Escape leaves it, as a rider's first key press would.
  await waitFor("the overview to close", () => {
    if (gnome.shellProperty("OverviewActive").includes("false")) return true;
    gnome.keys("0xff1b");
    return false;
  }, 20000, 500);
  return gnome;
}

function run(env, ...args) {
  execFileSync(python, [input, ...args], { env, timeout: 30000, stdio: ["ignore", "pipe", "pipe"] });
}
