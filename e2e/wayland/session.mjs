// Helpers for the Wayland tests: an unprivileged user (sway refuses root), a private runtime
// folder, a private D-Bus session, the application's test bridge, and screenshot pixels.
import { execFileSync, spawn, spawnSync } from "node:child_process";
import { chownSync, chmodSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { spawnBusDaemon } from "../bus-daemon.mjs";
import { stop as stopProcess } from "../harness.mjs";

export { removeTree } from "../harness.mjs";

const USER = "orvane-e2e";

/** Why this machine cannot run the test, or null. */
export function missingTools(tools) {
  const missing = tools.filter((t) => spawnSync("sh", ["-c", `command -v ${t}`]).status !== 0);
  return missing.length ? `not installed: ${missing.join(", ")}` : null;
}

/**
 * The account to run as: the current one unless it is root, else a system user created for
 * the tests. Returns {uid, gid} or throws with the reason.
 */
export function testAccount() {
  if (process.getuid() !== 0) return { uid: process.getuid(), gid: process.getgid() };
  if (spawnSync("id", ["-u", USER]).status !== 0)
    execFileSync("useradd", ["--system", "--no-create-home", "--shell", "/usr/sbin/nologin", USER]);
  const id = (flag) => Number(execFileSync("id", [flag, USER], { encoding: "utf8" }).trim());
  return { uid: id("-u"), gid: id("-g") };
}

/** A fresh folder tree owned by the account: home, XDG folders and a 0700 runtime folder. */
export function privateFolders({ uid, gid }) {
  const root = mkdtempSync(join(tmpdir(), "orvane-wl-"));
  const dirs = { root, home: join(root, "home"), runtime: join(root, "run") };
  for (const d of [dirs.home, dirs.runtime, join(dirs.home, "data"), join(dirs.home, "config")]) mkdirSync(d);
  for (const d of [root, dirs.home, dirs.runtime, join(dirs.home, "data"), join(dirs.home, "config")])
    chownSync(d, uid, gid);
  chmodSync(dirs.runtime, 0o700);
  return dirs;
}

/** The command line that runs `command` as the account (setpriv execs, keeping the pid). */
function userArgv({ uid, gid }, command, args) {
  if (process.getuid() === uid) return [command, ...args];
  return ["setpriv", `--reuid=${uid}`, `--regid=${gid}`, "--clear-groups", "--", command, ...args];
}

export function spawnAs(account, command, args, env) {
  const [file, ...rest] = userArgv(account, command, args);
  return spawn(file, rest, { env, stdio: ["ignore", "pipe", "pipe"] });
}

export function runAs(account, command, args, env) {
  const [file, ...rest] = userArgv(account, command, args);
  return execFileSync(file, rest, { env, encoding: "utf8", timeout: 15000 });
}

/** Collects a child's output into `sink.text`. */
export function capture(child, sink = { text: "" }) {
  child.stdout.on("data", (d) => (sink.text += d));
  child.stderr.on("data", (d) => (sink.text += d));
  return sink;
}

/**
 * Ends a child we started, with the web engine's processes it started, and stops listening to
 * whatever still holds its output; resolves once they are gone, so that their files can go too.
 */
export async function stop(child) {
  if (!child) return;
  child.stdout?.destroy();
  child.stderr?.destroy();
  await stopProcess(child);
}

/** Starts a private session bus as the account; resolves with {daemon, address}. */
export function startBus(account, env) {
  const [file, ...rest] = userArgv(account, "dbus-daemon", ["--session", "--nofork", "--print-address=1"]);
  return spawnBusDaemon(file, rest, env);
}

/** The name of the first Wayland socket in `runtime`, or null. */
export function waylandSocket(runtime) {
  return existsSync(runtime) ? (readdirSync(runtime).find((f) => /^wayland-\d+$/.test(f)) ?? null) : null;
}

/** Hands one call to the application's bridge, as if the page of `window` had made it. */
export function bridgeCall(account, env, appId, window, cmd, args = {}) {
  const call = JSON.stringify({ window, cmd, args });
  const path = "/" + appId.replaceAll(".", "/");
  runAs(account, "gdbus", ["call", "--session", "--dest", appId, "--object-path", path, "--method",
    "org.gtk.Actions.Activate", "test-bridge-call", `[<${JSON.stringify(call)}>]`, "{}"], env);
}

/** Decodes a binary PPM (grim -t ppm) into {width, height, at(x, y) -> [r, g, b]}. */
export function readPixels(ppm) {
  const data = readFileSync(ppm);
  const header = data.subarray(0, 64).toString("latin1").match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  if (!header) throw new Error(`${ppm} is not an 8-bit PPM`);
  const [, width, height] = header.map(Number);
  const raw = data.subarray(header[0].length);
  return { width, height, at: (x, y) => [...raw.subarray((y * width + x) * 3, (y * width + x) * 3 + 3)] };
}

/** How many pixels of the rectangle differ from `colour`. */
export function pixelsOtherThan(image, colour, { x, y, width, height }) {
  let count = 0;
  for (let j = y; j < y + height; ++j)
    for (let i = x; i < x + width; ++i) {
      const [r, g, b] = image.at(i, j);
      if (r !== colour[0] || g !== colour[1] || b !== colour[2]) ++count;
    }
  return count;
}

export async function waitFor(what, probe, ms = 20000) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}
