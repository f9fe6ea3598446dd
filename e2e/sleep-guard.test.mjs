// What keeps the machine awake during a ride, and that nothing of it outlives its use: the
// inhibitor child and the desktop's idle inhibitions (stand-in services on the test's own
// session bus record them) are taken with a ride and released by a relaunch, by a crash of the
// host and at Quit.
import { before, after } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import {
  alive, childProcesses, launch, privateDesktop, root, startApp, startSimulator, stepsInOrder, stopAll, testBridgeBinary,
} from "./harness.mjs";
import { privateBus } from "./keyring.mjs";
import { signInByLink } from "./sign-in.mjs";
import { simControl } from "./sim.mjs";
import { activate, waitForTray } from "./tray.mjs";
import { sleep, waitFor } from "./x11.mjs";
import { execFileSync } from "node:child_process";

const APP_ID = "app.orvane.desktop";
const recorderBinary = process.env.IDLE_INHIBIT_RECORDER ??
  join(root, "build/host/tests/platform/idle-inhibit-recorder");

const desktop = privateDesktop();
const records = join(desktop.home, "inhibitions");
let env, sim, control, app;

const step = stepsInOrder((error) => {
  error.message += `\n--- the application wrote:\n${app?.log.slice(-4000) ?? ""}`;
  error.message += `\n--- the idle services recorded:\n${read("calls")}`;
});

const read = (name) => (existsSync(join(records, name)) ? readFileSync(join(records, name), "utf8") : "");
/** The idle inhibitions in force: { service, caller, id, flags }. */
const activeHolds = () =>
  read("active").split("\n").filter(Boolean).map((line) => {
    const [service, caller, id, flags] = line.split(" ");
    return { service, caller, id, flags };
  });
const wakeChildren = () => childProcesses(app.pid).filter((c) => c.args === "sleep infinity");
const ownerOfApp = () =>
  execFileSync("gdbus", ["call", "--session", "--dest", "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus",
    "--method", "org.freedesktop.DBus.GetNameOwner", APP_ID], { env, encoding: "utf8" }).match(/'([^']+)'/)[1];

/** The ride holds the machine awake: one inhibitor child and the three idle holds of this process. */
async function assertGuardHeld() {
  const [wake] = await waitFor("the inhibitor child", () => wakeChildren().length && wakeChildren(), 30000);
  const caller = ownerOfApp();
  const holds = await waitFor("the three idle holds", () => {
    const mine = activeHolds().filter((h) => h.caller === caller);
    return mine.length === 3 && mine;
  }, 15000);
  assert.deepEqual(holds.map((h) => [h.service, h.flags]).sort(),
    [["portal", "12"], ["screen-saver", "-"], ["session-manager", "12"]], "idle and suspend with each service");
  return { wake, caller };
}

before(async () => {
  env = await privateBus(desktop.env);
  mkdirSync(records, { recursive: true });
  const recorder = launch(recorderBinary, [records], env, "idle-inhibit-recorder");
  await waitFor("the stand-in idle services", () => recorder.log.includes("ready"), 15000);

  sim = await startSimulator(
    ["--scenario", join(root, "e2e/fixtures/free-ride.json"), "--start-after", "never", "--time-factor", "2"], env);
  control = simControl(sim.baseUrl);
  Object.assign(env, { ORVANE_API_BASE_URL: sim.baseUrl, ORVANE_WEB_BASE_URL: sim.baseUrl, ORVANE_DEBUG_PAGES: "1", ORVANE_TEST_BRIDGE: "1" });
  app = startApp(env, [], testBridgeBinary);
  await waitForTray(env);
  // The settings page takes links once its engine runs (it has called the host by then).
  await waitFor("the settings page's engine", () => app.log.includes("[bridge] settings: "), 60000);
  // Where the session lands (a keyring may answer on this bus) does not matter here.
  await signInByLink(await control.mintSession({ ttlSeconds: 3600 }), { env, awaitStored: false });
});

after(async () => {
  await stopAll();
  await desktop.remove();
});

step("a ride holds the inhibitor child and the desktop's idle inhibitions", async () => {
  await control.startRide();
  await assertGuardHeld();
});

step("a relaunch releases the guard before the image is replaced; the new image holds only its own", async () => {
  const { wake, caller } = await assertGuardHeld();
  const call = JSON.stringify({ window: "settings", cmd: "plugin:process|relaunch", args: {} });
  try {
    execFileSync("gdbus", ["call", "--session", "--dest", APP_ID, "--object-path", "/" + APP_ID.replaceAll(".", "/"),
      "--method", "org.gtk.Actions.Activate", "test-bridge-call", `[<${JSON.stringify(call)}>]`, "{}"],
    { env, stdio: ["ignore", "pipe", "pipe"] });
  } catch (error) {
    // The image is replaced before the action's answer goes out.
    assert.match(String(error.stderr), /NoReply/);
  }

  await waitFor("the old inhibitor child to end", () => !alive(wake.pid), 10000);
  await waitFor("the old process's idle holds to end", () => !activeHolds().some((h) => h.caller === caller), 10000);
  // The same process runs the new image, which takes the ride up again with a guard of its own.
  await waitForTray(env);
  assert.ok(alive(app.pid) && app.exitCode === null, "the relaunched application runs under the same pid");
  const held = await assertGuardHeld();
  assert.notEqual(held.wake.pid, wake.pid);
  assert.equal(wakeChildren().length, 1, "one inhibitor child, the new image's");
});

step("a crash of the host mid-ride leaves no inhibitor child and no idle hold", async () => {
  const { wake, caller } = await assertGuardHeld();
  const webEngine = childProcesses(app.pid).filter((c) => /WebKit/.test(c.args)).map((c) => c.pid);
  process.kill(app.pid, "SIGKILL");
  await app.exited;
  await waitFor("the web engine's processes to follow", () => !webEngine.some(alive), 15000);
  await waitFor("the inhibitor child to end with its parent", () => !alive(wake.pid), 10000);
  await waitFor("the idle holds to end with the connection", () => !activeHolds().some((h) => h.caller === caller), 10000);
});

step("Quit mid-ride releases every hold itself and leaves no inhibitor child", async () => {
  app = startApp(env, [], testBridgeBinary);
  await waitForTray(env);
  const { wake, caller } = await assertGuardHeld();
  const webEngine = childProcesses(app.pid).filter((c) => /WebKit/.test(c.args)).map((c) => c.pid);
  activate("quit", env);
  const exit = await Promise.race([app.exited, sleep(15000).then(() => "still running")]);
  assert.deepEqual(exit, { code: 0, signal: null });
  assert.ok(!alive(wake.pid), "no inhibitor child is left");
  // The web engine's processes end on their own once their host is gone; that may take seconds.
  await waitFor("the web engine's processes to follow", () => !webEngine.some(alive), 30000);
  const calls = read("calls");
  for (const service of ["session-manager", "screen-saver", "portal"])
    assert.match(calls, new RegExp(`^release ${service} ${caller.replace(".", "\\.")} `, "m"), `${service} released by a call`);
  assert.deepEqual(activeHolds(), []);
});
