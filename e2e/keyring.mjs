// A session bus of the test's own, and a Secret Service on it: gnome-keyring serving an unlocked
// login collection kept in the test's home. Services the bus starts on demand (a keyring among
// them) see the private home too, so the machine's keyring is never touched, and no unlocked
// keyring is left behind for other tests.
import { execFileSync, spawnSync } from "node:child_process";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { launch } from "./harness.mjs";
import { waitFor } from "./x11.mjs";

const SECRETS = "org.freedesktop.secrets";

function gdbus(env, ...args) {
  return execFileSync("gdbus", [...args], { env, encoding: "utf8", timeout: 10000, stdio: ["ignore", "pipe", "pipe"] });
}

const secretService = (env, method, ...args) =>
  gdbus(env, "call", "--session", "--dest", SECRETS, "--object-path", "/org/freedesktop/secrets", "--method", method, ...args);

/**
 * Starts a session bus for `env` (whose HOME and XDG folders are private); resolves with `env`
 * extended by the bus address and a runtime folder.
 */
export async function privateBus(env) {
  const runtime = join(env.HOME, "run");
  mkdirSync(runtime, { recursive: true, mode: 0o700 });
  const busEnv = { ...env, XDG_RUNTIME_DIR: runtime };
  const bus = launch("dbus-daemon", ["--session", "--nofork", "--print-address=1"], busEnv, "dbus-daemon");
  busEnv.DBUS_SESSION_BUS_ADDRESS = await waitFor("the session bus", () => bus.log.match(/^unix:\S+/m)?.[0], 10000);
  return busEnv;
}

/** Like `privateBus`, with an unlocked keyring on the bus. */
export async function unlockedKeyring(env, password = "keyring test password") {
  const busEnv = await privateBus(env);
  await unlockKeyring(busEnv, password);
  return busEnv;
}

/**
 * Starts the keyring with its password, as a login does: --unlock reads the login keyring's
 * password on standard input and creates the keyring when there is none; a keyring already running
 * on the bus is replaced, its login collection unlocked. While the old keyring leaves, a client's
 * call can make the bus start a keyring of its own (locked, as a keyring is before a login); the
 * replacing one then finds the name taken, and that keyring is replaced in turn.
 */
export async function unlockKeyring(env, password = "keyring test password", attempts = 5) {
  for (let attempt = 1; ; attempt++) {
    const daemon = launch("bash", ["-c", 'exec gnome-keyring-daemon --replace --foreground --unlock --components=secrets <<<"$1"',
      "keyring", password], env, "gnome-keyring-daemon");
    let lastError = "";
    const outcome = await waitFor("the replacing keyring on the bus", () => {
      if (/another secret service is running/.test(daemon.log)) return "name taken";
      if (daemon.exitCode !== null || daemon.signalCode !== null) return "exited";
      try {
        return ownerPid(env) === daemon.pid && isLocked(env) === false && "unlocked";
      } catch (error) {
        lastError = error.message;
        return false; // the keyring it replaces is still leaving the bus
      }
    }, 60000, 250).catch((error) => {
      error.message += `\n--- the last answer: ${lastError}\n--- bus name owner: ${ownerPid(env)}` +
        `\n--- keyring daemons: ${spawnSync("pgrep", ["-a", "gnome-keyring"], { encoding: "utf8" }).stdout.trim()}` +
        `\n--- the replacing keyring wrote:\n${daemon.log.slice(-3000)}`;
      throw error;
    });
    if (outcome === "unlocked") return;
    daemon.kill();
    await daemon.exited;
    if (attempt === attempts)
      throw new Error(`the keyring was not replaced in ${attempts} attempts (${outcome}); it wrote:\n${daemon.log.slice(-3000)}`);
  }
}

/** The process id of the bus name's owner; null while it has none. */
function ownerPid(env) {
  try {
    const answer = gdbus(env, "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus",
      "--method", "org.freedesktop.DBus.GetConnectionUnixProcessID", SECRETS);
    return Number(answer.match(/uint32 (\d+)/)[1]);
  } catch {
    return null;
  }
}

/** Locks the default collection, as a keyring is before the rider's login unlocks it. */
export function lockKeyring(env) {
  secretService(env, "org.freedesktop.Secret.Service.Lock", `[objectpath '${defaultCollection(env)}']`);
  if (isLocked(env) !== true) throw new Error("the default collection did not lock");
}

function defaultCollection(env) {
  const [, path] = secretService(env, "org.freedesktop.Secret.Service.ReadAlias", "default").match(/'([^']*)'/);
  return path;
}

/** Whether the default collection is locked; null when there is none yet. */
function isLocked(env) {
  const path = defaultCollection(env);
  if (path === "/") return null;
  const locked = gdbus(env, "call", "--session", "--dest", SECRETS, "--object-path", path,
    "--method", "org.freedesktop.DBus.Properties.Get", "org.freedesktop.Secret.Collection", "Locked");
  return locked.includes("true");
}

/** The object paths of the unlocked items whose attributes include `attributes`. */
export function secretItems(env, attributes) {
  const dict = `{${Object.entries(attributes).map(([k, v]) => `'${k}': '${v}'`).join(", ")}}`;
  const [unlocked] = secretService(env, "org.freedesktop.Secret.Service.SearchItems", dict).split("], [");
  return [...unlocked.matchAll(/'([^']+)'/g)].map((m) => m[1]);
}

/** The secret of the item with these attributes, or null when there is none. */
export function lookupSecret(env, attributes) {
  try {
    return execFileSync("secret-tool", ["lookup", ...Object.entries(attributes).flat()], {
      env, encoding: "utf8", stdio: ["ignore", "pipe", "ignore"],
    });
  } catch {
    return null; // secret-tool exits 1 when nothing matches
  }
}
