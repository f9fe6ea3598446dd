// The compositor's pointer for the Wayland tests: a headless sway has no mouse, so
// virtual-pointer.c (built here, for the test's account) adds one through wlroots' virtual
// pointer protocol and moves and clicks it where the test says.
import { execFileSync, spawn } from "node:child_process";
import { chmodSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";

const here = (name) => fileURLToPath(new URL(name, import.meta.url));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** Builds the helper into `folder` (readable by the test's account) and returns its path. */
export function buildVirtualPointer(folder) {
  const protocol = here("./virtual-pointer.xml");
  execFileSync("wayland-scanner", ["client-header", protocol, join(folder, "virtual-pointer-client.h")]);
  execFileSync("wayland-scanner", ["private-code", protocol, join(folder, "virtual-pointer-protocol.c")]);
  const program = join(folder, "virtual-pointer");
  const flags = execFileSync("pkg-config", ["--cflags", "--libs", "wayland-client"], { encoding: "utf8" }).trim().split(/\s+/);
  execFileSync("cc", ["-o", program, "-I", folder, here("./virtual-pointer.c"), join(folder, "virtual-pointer-protocol.c"), ...flags]);
  chmodSync(program, 0o755);
  return program;
}

/**
 * Starts the pointer as `account` on the compositor of `env`, over an output of `size`; resolves
 * with { move, press, release, drag, click, stop } once the compositor has the device.
 */
export async function virtualPointer(program, { uid, gid }, env, size) {
  const argv = [String(size.width), String(size.height)];
  const child = process.getuid() === uid
    ? spawn(program, argv, { env, stdio: ["pipe", "pipe", "pipe"] })
    : spawn("setpriv", [`--reuid=${uid}`, `--regid=${gid}`, "--clear-groups", "--", program, ...argv], { env, stdio: ["pipe", "pipe", "pipe"] });
  let out = "";
  child.stdout.on("data", (d) => (out += d));
  child.stderr.on("data", (d) => (out += d));
  const answered = (count, what) =>
    new Promise((resolve, reject) => {
      const end = Date.now() + 5000;
      const poll = () => {
        if (out.split("\n").filter((l) => l === "ok" || l === "ready").length >= count) return resolve();
        if (child.exitCode !== null || Date.now() > end) return reject(new Error(`the virtual pointer did not ${what}: ${out}`));
        setTimeout(poll, 20);
      };
      poll();
    });
  let lines = 1;
  await answered(lines, "start");
  const send = async (command) => {
    child.stdin.write(`${command}\n`);
    await answered(++lines, command);
  };
  const move = (x, y) => send(`move ${Math.round(x)} ${Math.round(y)}`);
  return {
    move,
    press: () => send("press"),
    release: () => send("release"),
    /** Presses at `from`, moves to `to` in steps, lets go. */
    async drag([fx, fy], [tx, ty]) {
      await move(fx, fy);
      await send("press");
      for (let i = 1; i <= 8; i++) {
        await move(fx + ((tx - fx) * i) / 8, fy + ((ty - fy) * i) / 8);
        await sleep(30);
      }
      await send("release");
    },
    async click(x, y) {
      await move(x, y);
      await send("press");
      await send("release");
    },
    stop: () => child.kill(),
  };
}
