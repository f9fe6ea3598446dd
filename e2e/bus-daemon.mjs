// A private D-Bus daemon for a test's session: `command` runs it (dbus-daemon, or the same
// through a wrapper that runs it as another account) with `--print-address=1`.
import { spawn } from "node:child_process";

/** Starts the daemon; resolves with {daemon, address} once it prints its address. */
export function spawnBusDaemon(command, args, env) {
  // Services the bus starts inherit its output and may outlive it: keep them off our pipes.
  const daemon = spawn(command, args, { env, stdio: ["ignore", "pipe", "ignore"] });
  return new Promise((resolve, reject) => {
    let out = "";
    daemon.stdout.on("data", (d) => {
      out += d;
      if (!out.includes("\n")) return;
      daemon.stdout.destroy();
      resolve({ daemon, address: out.trim() });
    });
    daemon.on("exit", (code) => reject(new Error(`dbus-daemon exited with ${code}`)));
  });
}
