// Smoke test of the real program: start-up windows, the HUD page, the command line, a second
// launch, and that the shipped program carries no test bridge.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { colourCount, findWindows, windowInfo, unmap, screenshot, waitFor } from "./x11.mjs";

const binary = process.env.ORVANE_BIN;
const testBridgeBinary = process.env.ORVANE_TEST_BRIDGE_BIN;
const artifacts = process.env.ORVANE_ARTIFACTS;
const home = mkdtempSync(join(tmpdir(), "orvane-e2e-"));
const env = {
  ...process.env,
  HOME: home,
  XDG_DATA_HOME: join(home, "data"),
  XDG_CONFIG_HOME: join(home, "config"),
  XDG_CACHE_HOME: join(home, "cache"),
  ORVANE_DEBUG_PAGES: "1", // the host names each bridge call on stderr
  ORVANE_TEST_BRIDGE: "1", // asks for the test bridge, which the shipped program must not have
  MESA_SHADER_CACHE_DISABLE: "true", // nothing of the run is kept
};

let app;
let log = "";

before(() => {
  assert.ok(binary, "ORVANE_BIN is not set (run through e2e/run.sh)");
  app = spawn(binary, [], { env, stdio: ["ignore", "pipe", "pipe"] });
  app.stdout.on("data", (d) => (log += d));
  app.stderr.on("data", (d) => (log += d));
});

after(async () => {
  if (app && app.exitCode === null && app.signalCode === null) {
    const exited = new Promise((resolve) => app.once("exit", resolve));
    app.kill("SIGTERM");
    await exited;
  }
  rmSync(home, { recursive: true, force: true, maxRetries: 20, retryDelay: 250 }); // web processes linger briefly
});

// Waits like waitFor, and shows what the program wrote when the wait fails.
const waitWithLog = (what, probe) =>
  waitFor(what, probe).catch((error) => {
    throw new Error(`${error.message}; the program wrote:\n${log.slice(-3000)}`);
  });

const settingsWindow = () => waitFor("the settings window", () => findWindows("Orvane — Settings")[0]);

test("the settings window is mapped at 440 x 680, centred", async () => {
  const id = await settingsWindow();
  const info = await waitFor("the settings window to be mapped", () => {
    const i = windowInfo(id);
    return i.mapState === "IsViewable" && i;
  });
  const root = windowInfo("root");
  assert.equal(info.width, 440);
  assert.equal(info.height, 680);
  assert.ok(Math.abs(info.x - (root.width - 440) / 2) <= 1, `x ${info.x} on a ${root.width} wide screen`);
  assert.ok(Math.abs(info.y - (root.height - 680) / 2) <= 1, `y ${info.y} on a ${root.height} high screen`);
});

test("the HUD window exists, unmapped, at 1920 x 1080", async () => {
  const id = await waitFor("the HUD window", () => findWindows("Orvane HUD")[0]);
  const info = windowInfo(id);
  assert.equal(info.mapState, "IsUnMapped");
  assert.equal(info.width, 1920);
  assert.equal(info.height, 1080);
});

test("the page at /hud mounts the HUD view, which reads its stored panels through the bridge", async () => {
  // Only the HUD view opens "hud-prefs.json" when it mounts; the settings view does not run there.
  await waitWithLog("the HUD page's first bridge call", () => log.includes("[bridge] hud: plugin:store|load"));
  await waitWithLog("the settings page's first bridge call", () => log.includes("[bridge] settings: "));
  // The web process paints late on a busy machine: wait for more than a blank window.
  const id = await settingsWindow();
  await waitFor("the settings page to paint", () => colourCount(id) > 16, 60000, 500);
  screenshot(join(artifacts, "e2e-startup.png"));
});

test("--version, --help and an unknown option answer at once and leave the running program alone", async () => {
  const id = await settingsWindow();
  unmap(id);
  const cases = [
    { args: ["--version"], status: 0, out: /^Orvane \d+\.\d+\.\d+\S*\n$/, err: /^$/ },
    { args: ["--help"], status: 0, out: /^Usage: orvane \[OPTION\] \[LINK\.\.\.\][\s\S]*--arrange[\s\S]*--version[\s\S]*--toggle-hud[\s\S]*--show-hud[\s\S]*--hide-hud/, err: /^$/ },
    { args: ["--frobnicate"], status: 2, out: /^$/, err: /unknown option '--frobnicate'[\s\S]*orvane --help/ },
  ];
  for (const c of cases) {
    const run = spawnSync(binary, c.args, { env, timeout: 15000, encoding: "utf8" });
    assert.equal(run.status, c.status, `${c.args}: ${run.stderr}`);
    assert.match(run.stdout, c.out, String(c.args));
    assert.match(run.stderr, c.err, String(c.args));
  }
  // A launch handed to the running program would have shown its settings window by now.
  await new Promise((resolve) => setTimeout(resolve, 500));
  assert.equal(windowInfo(id).mapState, "IsUnMapped");
  assert.doesNotMatch(log, /\[second-launch\]/);
});

// That the link reaches the page is shown by the ride test, whose second launch signs in with one.
test("a second launch exits 0 and brings the settings window back, even with an unusable service URL in its environment", async () => {
  const id = await settingsWindow();
  unmap(id);
  assert.equal(windowInfo(id).mapState, "IsUnMapped");

  // The running program is the one that matters: the second launch's own environment is not checked.
  const badEnv = { ...env, ORVANE_API_BASE_URL: "http://api.example.test" };
  const second = spawnSync(binary, ["orvane://auth/callback?x=1"], { env: badEnv, timeout: 15000 });
  assert.equal(second.status, 0, String(second.stderr));
  assert.equal(app.exitCode, null, "the first process keeps running");
  assert.deepEqual(findWindows("Orvane — Settings"), [id], "still one settings window");
  await waitFor("the settings window to come back", () => windowInfo(id).mapState === "IsViewable");
});

test("an unusable service URL stops start-up with status 101 before any window", () => {
  // On a session bus of its own, where no instance runs to hand over to.
  const run = spawnSync("dbus-run-session", ["--", binary], {
    env: { ...env, ORVANE_API_BASE_URL: "http://api.example.test" },
    timeout: 15000,
  });
  assert.equal(run.status, 101);
  assert.match(String(run.stderr), /ORVANE_API_BASE_URL .*must use HTTPS/);
});

test("the shipped program has no test bridge, even with ORVANE_TEST_BRIDGE=1", () => {
  const actions = spawnSync("gdbus", ["call", "--session", "--dest", "app.orvane.desktop", "--object-path",
    "/app/orvane/desktop", "--method", "org.gtk.Actions.List"], { env, timeout: 10000, encoding: "utf8" });
  assert.equal(actions.status, 0, actions.stderr);
  assert.match(actions.stdout, /^\(\['[^']+'/, "the running program's own actions (the tray's) are listed");
  assert.doesNotMatch(actions.stdout, /test-bridge/);
  assert.doesNotMatch(log, /\[test-bridge\]/);
  // Not even its code: the action's name is in the test build only.
  assert.equal(readFileSync(binary).includes("test-bridge-call"), false);
  assert.ok(testBridgeBinary, "ORVANE_TEST_BRIDGE_BIN is not set (run through e2e/run.sh)");
  assert.equal(readFileSync(testBridgeBinary).includes("test-bridge-call"), true);
});
