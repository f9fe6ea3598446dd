// A session bus of the test's own, and a Secret Service on it: gnome-keyring serving an unlocked
// login collection kept in the test's home. Services the bus starts on demand (a keyring among
// them) see the private home too, so the machine's keyring is never touched, and no unlocked
// keyring is left behind for other tests.
import { execFileSync } from "node:child_process";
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
 * on the bus is replaced, its login collection unlocked.
 */
export async function unlockKeyring(env, password = "keyring test password") {
  launch("bash", ["-c", 'exec gnome-keyring-daemon --replace --foreground --unlock --components=secrets <<<"$1"',
    "keyring", password], env, "gnome-keyring-daemon");
  gdbus(env, "wait", "--session", "--timeout", "15", SECRETS);
  await waitFor("an unlocked default collection", () => {
    try {
      return isLocked(env) === false;
    } catch {
      return false; // the keyring it replaces is still leaving the bus
    }
  }, 60000, 250); // a busy machine takes its time to hand the bus name over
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
