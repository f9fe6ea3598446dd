// A private, headless KDE compositor: Debian's KWin as a Wayland compositor on a virtual output with
// XWayland, on a session bus of its own. The installed kwin_wayland carries a file capability that
// this container cannot grant, so a copy of it runs (a copy carries none). Screenshots come from
// KWin's ScreenShot2 service (kwin_screenshot.py) and clicks from its fake-input protocol
// (fake_pointer.c, built here), both allowed by the variables a test session sets. Plasma's shell
// (kded's StatusNotifier watcher, plasmashell's panel and its system tray) can be started on it.
import { execFileSync, spawn } from "node:child_process";
import { chmodSync, copyFileSync, existsSync, mkdirSync, readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { spawnBusDaemon } from "../bus-daemon.mjs";
import { launch, stop } from "../harness.mjs";
import { waitFor } from "../x11.mjs";
import { python } from "./gnome-shell.mjs";

const here = (name) => fileURLToPath(new URL(`./${name}`, import.meta.url));
const PROTOCOL = "/usr/share/plasma-wayland-protocols/fake-input.xml";

/** Why this machine cannot run KWin here, or null. */
export function missingKwin() {
  const missing = ["/usr/bin/kwin_wayland", "/usr/bin/plasmashell", "/usr/bin/kded5", PROTOCOL, python].filter(
    (file) => !existsSync(file));
  for (const tool of ["wayland-scanner", "cc", "pkg-config", "dbus-daemon"])
    try {
      execFileSync("sh", ["-c", `command -v ${tool}`], { stdio: "ignore" });
    } catch {
      missing.push(tool);
    }
  return missing.length ? `not installed: ${missing.join(", ")} (scripts/install-deps.sh --desktops)` : null;
}

function buildFakePointer(folder) {
  const header = join(folder, "fake-input-client-protocol.h");
  const code = join(folder, "fake-input-protocol.c");
  execFileSync("wayland-scanner", ["client-header", PROTOCOL, header]);
  execFileSync("wayland-scanner", ["private-code", PROTOCOL, code]);
  const flags = execFileSync("pkg-config", ["--cflags", "--libs", "wayland-client"], { encoding: "utf8" }).trim().split(/\s+/);
  const program = join(folder, "fake_pointer");
  execFileSync("cc", ["-I", folder, "-o", program, here("fake_pointer.c"), code, ...flags]);
  return program;
}

/** Whether a name has an owner on the session bus of `env`. */
function busHas(env, name) {
  try {
    const out = execFileSync("gdbus", ["call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
      "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.NameHasOwner", name], { env, encoding: "utf8", timeout: 5000 });
    return out.includes("true");
  } catch {
    return false;
  }
}

/** The ids of the processes whose environment says HOME=`home`. */
function processesWithHome(home) {
  const entry = Buffer.from(`\0HOME=${home}\0`);
  return readdirSync("/proc").filter((pid) => /^\d+$/.test(pid)).filter((pid) => {
    try {
      return Buffer.concat([Buffer.from([0]), readFileSync(`/proc/${pid}/environ`)]).includes(entry);
    } catch {
      return false;
    }
  }).map(Number).filter((pid) => pid !== process.pid);
}

function startBus(env) {
  return spawnBusDaemon("dbus-daemon", ["--session", "--nofork", "--print-address=1"], env);
}

/** Starts KWin in `folder` with one virtual output of `width` × `height`; resolves once it runs. */
export async function startKwin(folder, { width = 1920, height = 1080 } = {}) {
  const runtime = join(folder, "run");
  const home = join(folder, "home");
  mkdirSync(runtime, { recursive: true });
  chmodSync(runtime, 0o700);
  mkdirSync(home, { recursive: true });
  const kwin = join(folder, "kwin_wayland");
  copyFileSync("/usr/bin/kwin_wayland", kwin);
  chmodSync(kwin, 0o755);
  const fakePointer = buildFakePointer(folder);
  const base = {
    PATH: process.env.PATH,
    HOME: home,
    XDG_RUNTIME_DIR: runtime,
    XDG_DATA_HOME: join(home, "data"),
    XDG_CONFIG_HOME: join(home, "config"),
    XDG_CACHE_HOME: join(home, "cache"),
    LANG: "C.UTF-8",
    NO_AT_BRIDGE: "1",
  };
  const bus = await startBus(base);
  const socket = "orvane-kwin";
  const compositor = launch(kwin, ["--virtual", "--width", String(width), "--height", String(height), "--xwayland",
    "--socket", socket], {
    ...base,
    DBUS_SESSION_BUS_ADDRESS: bus.address,
    QT_QPA_PLATFORM: "offscreen",
    // A test session's tools: screenshots and fake input without a desktop file that asks for them.
    KWIN_SCREENSHOT_NO_PERMISSION_CHECKS: "1",
    KWIN_WAYLAND_NO_PERMISSION_CHECKS: "1",
  }, "kwin_wayland");
  const env = { ...base, DBUS_SESSION_BUS_ADDRESS: bus.address, WAYLAND_DISPLAY: socket, XDG_SESSION_TYPE: "wayland",
    XDG_CURRENT_DESKTOP: "KDE" };
  await waitFor("KWin's screenshot service", () => {
    if (compositor.exitCode !== null) return true;
    try {
      execFileSync("gdbus", ["introspect", "--session", "--dest", "org.kde.KWin", "--object-path",
        "/org/kde/KWin/ScreenShot2"], { env, stdio: "ignore", timeout: 5000 });
      return existsSync(join(runtime, socket));
    } catch {
      return false;
    }
  }, 30000, 250);
  if (compositor.exitCode !== null) throw new Error(`kwin_wayland ended: ${compositor.log.slice(-3000)}`);
  // The first fake input of a session only asks for it: the pointer into a corner, clicking nothing.
  execFileSync(fakePointer, ["0", "0", "move"], { env, timeout: 10000 });
  const plasma = [];
  return {
    env,
    compositor,
    /**
     * Starts Plasma's own shell on the compositor: kded with its StatusNotifier watcher, the
     * activity manager and plasmashell, whose panel's system tray is a StatusNotifier host.
     */
    startPlasma: async () => {
      const kde = { ...env, QT_QPA_PLATFORM: "wayland", KDE_FULL_SESSION: "true", KDE_SESSION_VERSION: "5" };
      plasma.push(launch("kded5", [], kde, "kded5"));
      await waitFor("kded on the bus", () => busHas(env, "org.kde.kded5"), 20000, 250);
      // The watcher, as a session loads it (kded may be slow to answer while it starts its modules).
      spawn("gdbus", ["call", "--session", "--timeout", "60", "--dest", "org.kde.kded5", "--object-path", "/kded",
        "--method", "org.kde.kded5.loadModule", "statusnotifierwatcher"], { env, stdio: "ignore" });
      plasma.push(launch("/usr/lib/x86_64-linux-gnu/libexec/kactivitymanagerd", [], kde, "kactivitymanagerd"));
      plasma.push(launch("plasmashell", [], kde, "plasmashell"));
    },
    stop: async () => {
      await Promise.all(plasma.map((p) => stop(p)));
      await stop(compositor);
      bus.daemon.kill();
      // Plasma's configuration updaters, started by the shell, outlive it: each by its id.
      for (const pid of processesWithHome(home))
        try {
          process.kill(pid, "SIGKILL");
        } catch {
          // gone meanwhile
        }
    },
    screenshot: (path) => execFileSync(python, [here("kwin_screenshot.py"), path], { env, timeout: 30000 }),
    click: (x, y) => execFileSync(fakePointer, [String(x), String(y)], { env, timeout: 10000 }),
  };
}
