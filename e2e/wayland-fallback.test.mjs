// Where the Wayland compositor offers no layer shell, the whole process runs on XWayland (here
// the headless session's X server stands in for it) and says so once on standard error.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { mkdtempSync, chmodSync, mkdirSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { capture, missingTools, removeTree, startBus, stop, waitFor } from "./wayland/session.mjs";

const binary = process.env.ORVANE_BIN;
const source = fileURLToPath(new URL("./wayland/bare-compositor.c", import.meta.url));

let skip = process.env.DISPLAY ? missingTools(["cc", "pkg-config", "dbus-daemon", "xdotool"]) : "no X display";
let root, compositor, bus, app;
const appLog = { text: "" };

before(async () => {
  if (skip) return;
  root = mkdtempSync(join(tmpdir(), "orvane-wl-bare-"));
  const runtime = join(root, "run");
  mkdirSync(runtime);
  chmodSync(runtime, 0o700);
  const bare = join(root, "bare-compositor");
  try {
    const flags = execFileSync("pkg-config", ["--cflags", "--libs", "wayland-server"], { encoding: "utf8" });
    execFileSync("cc", ["-o", bare, source, ...flags.trim().split(/\s+/)]);
  } catch (e) {
    skip = `the bare compositor could not be built: ${e.message.split("\n")[0]}`;
    return;
  }
  const env = { ...process.env, XDG_RUNTIME_DIR: runtime, HOME: root };
  delete env.WAYLAND_DISPLAY;
  compositor = spawn(bare, [], { env, stdio: ["ignore", "pipe", "inherit"] });
  const socket = await new Promise((resolve) => {
    compositor.stdout.once("data", (d) => resolve(String(d).trim()));
    compositor.once("exit", () => resolve(null));
  });
  if (!socket) {
    skip = "the bare compositor did not start";
    return;
  }
  const account = { uid: process.getuid(), gid: process.getgid() };
  bus = await startBus(account, env);
  app = spawn(binary, [], {
    env: {
      ...env,
      WAYLAND_DISPLAY: socket,
      DBUS_SESSION_BUS_ADDRESS: bus.address,
      XDG_DATA_HOME: join(root, "data"),
      XDG_CONFIG_HOME: join(root, "config"),
      ORVANE_DEBUG_PAGES: "1",
      NO_AT_BRIDGE: "1", // no accessibility bus: nothing outlives the test
    },
    stdio: ["ignore", "pipe", "pipe"],
  });
  capture(app, appLog);
});

after(async () => {
  await Promise.all([app, bus?.daemon, compositor].map(stop));
  if (root) removeTree(root);
});

/** Window ids of this process with exactly the title `title`. */
function windowsOf(pid, title) {
  try {
    return execFileSync("xdotool", ["search", "--pid", String(pid), "--name", `^${title}$`], { encoding: "utf8" })
      .split("\n")
      .filter(Boolean);
  } catch {
    return []; // xdotool exits 1 when nothing matches
  }
}

test("a compositor without layer shell sends the process to X11, said once on stderr", async (t) => {
  if (skip) {
    console.log(`# wayland fallback: skipped: ${skip}`);
    return t.skip(skip);
  }
  await waitFor("the HUD window on the X server", () => windowsOf(app.pid, "Orvane HUD").length > 0);
  await waitFor("the HUD page to call the bridge", () => appLog.text.includes("[bridge] hud: plugin:store|load"));
  assert.ok(windowsOf(app.pid, "Orvane — Settings").length > 0, "the settings window is on X11 too");
  const notices = appLog.text.split("\n").filter((line) => line.startsWith("[hud]"));
  assert.deepEqual(notices, [
    "[hud] the Wayland compositor offers no layer shell: running on XWayland so that the HUD floats above other windows",
  ]);
});
