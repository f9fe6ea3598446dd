// The pieces of an end-to-end run: a private desktop home, the ride simulator, and the
// application, each stopped again by `stopAll` whatever happened.
import { execFileSync, spawn } from "node:child_process";
import { test } from "node:test";
import { mkdtempSync, readFileSync, readdirSync, readlinkSync, rmSync, existsSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { waitFor } from "./x11.mjs";

export const root = join(dirname(fileURLToPath(import.meta.url)), "..");
export const binary = process.env.ORVANE_BIN ?? join(root, "build/host/orvane");
/** The same application with the test-only D-Bus bridge, for runs that drive the host without a page. */
export const testBridgeBinary = process.env.ORVANE_TEST_BRIDGE_BIN ?? join(root, "build/host/orvane-test-bridge");
export const simBinary = process.env.RIDE_SIM_BIN ?? join(root, "build/tools/ride-sim/ride-sim");
export const artifacts = process.env.ORVANE_ARTIFACTS ?? join(root, "artifacts");

const started = new Set();

/** Starts a process whose output is kept in `.log`; it is stopped by `stopAll`. */
export function launch(file, args, env, name) {
  const child = spawn(file, args, { env, stdio: ["ignore", "pipe", "pipe"] });
  child.log = "";
  child.name = name;
  child.stdout.on("data", (d) => (child.log += d));
  child.stderr.on("data", (d) => (child.log += d));
  child.exited = new Promise((resolve) => {
    child.once("exit", (code, signal) => resolve({ code, signal }));
    // A program that cannot be started (missing, being rebuilt) ends the step with its reason.
    child.once("error", (error) => {
      child.log += `${name} could not be started: ${error.message}\n`;
      resolve({ code: null, signal: null, error: error.message });
    });
  });
  started.add(child);
  child.exited.then(() => started.delete(child));
  return child;
}

const running = (child) => child.exitCode === null && child.signalCode === null;

/** Resolves with a child's exit, also for one that `launch` did not start. */
function exitOf(child) {
  child.exited ??= running(child)
    ? new Promise((resolve) => child.once("exit", (code, signal) => resolve({ code, signal })))
    : Promise.resolve({ code: child.exitCode, signal: child.signalCode });
  return child.exited;
}

/** Removes a test's folder tree; processes it started may still be leaving files for a moment. */
export const removeTree = (folder) => rmSync(folder, { recursive: true, force: true, maxRetries: 20, retryDelay: 250 });

/** Whether a process with this pid exists. */
export const alive = (pid) => {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
};

/**
 * Ends a process: SIGTERM, then SIGKILL after `graceMs`; its own children (the web engine's
 * processes) get the same grace to follow it. Resolves with its exit.
 */
export async function stop(child, graceMs = 5000) {
  exitOf(child);
  if (running(child)) {
    const helpers = childProcesses(child.pid).map((c) => c.pid);
    child.kill("SIGTERM");
    const timer = setTimeout(() => running(child) && child.kill("SIGKILL"), graceMs);
    await child.exited;
    clearTimeout(timer);
    const end = Date.now() + graceMs;
    while (helpers.some(alive) && Date.now() < end) await new Promise((resolve) => setTimeout(resolve, 100));
    for (const pid of helpers.filter(alive)) process.kill(pid, "SIGKILL");
  }
  return child.exited;
}

export async function stopAll() {
  await Promise.all([...started].map((child) => stop(child)));
}

/**
 * A private home with the browser stand-in and the orvane:// handler; `env` runs in it. Where no
 * login manager runs (containers, CI) `inhibitorStandIn` puts a stand-in systemd-inhibit first
 * on PATH, which holds the sleep lock without asking one.
 */
export function privateDesktop({ inhibitorStandIn = true } = {}) {
  const home = mkdtempSync(join(tmpdir(), "orvane-ride-"));
  execFileSync("bash", [join(root, "scripts/private-desktop.sh"), home, binary]);
  const env = {
    ...process.env,
    HOME: home,
    XDG_DATA_HOME: join(home, "data"),
    XDG_CONFIG_HOME: join(home, "config"),
    XDG_CACHE_HOME: join(home, "cache"),
    PATH: inhibitorStandIn ? `${join(root, "e2e/bin")}:${process.env.PATH}` : process.env.PATH,
  };
  return {
    home,
    env,
    dataFolder: join(home, "data", "app.orvane.desktop"),
    browserLog: () => (existsSync(join(home, "browser.log")) ? readFileSync(join(home, "browser.log"), "utf8") : ""),
    /** Removes the home once no process runs in it (the web engine's helpers outlive the app a while). */
    remove: async () => {
      await waitFor("the processes of the private home to end", () => processesWithHome(home).length === 0, 30000, 200)
        .catch((error) => console.error(`${error.message}: ${processesWithHome(home).join(", ")}`));
      removeTree(home);
    },
  };
}

/** The ids of the processes whose environment says HOME=`home`. */
function processesWithHome(home) {
  const entry = Buffer.from(`\0HOME=${home}\0`);
  return readdirSync("/proc").filter((pid) => {
    if (!/^\d+$/.test(pid)) return false;
    try {
      return Buffer.concat([Buffer.from([0]), readFileSync(`/proc/${pid}/environ`)]).includes(entry);
    } catch {
      return false; // gone, or not ours to read
    }
  });
}

/** Starts the simulator on free ports and resolves with its control client once it listens. */
export async function startSimulator(args, env) {
  const sim = launch(simBinary, ["--port", "0", "--ws-port", "0", ...args], env, "ride-sim");
  const ready = await waitFor(
    "the simulator to listen",
    () => sim.log.split("\n").find((line) => line.startsWith("{") && line.includes('"ready":true')),
    15000,
  ).catch((error) => {
    throw new Error(`${error.message}; it wrote:\n${sim.log}`);
  });
  return { process: sim, ...JSON.parse(ready) };
}

/** Starts the application; `app.log` holds what it wrote. */
export function startApp(env, args = [], program = binary) {
  return launch(program, args, env, "orvane");
}

/** Runs a second launch of the application (or of `program`) and returns its exit status and output. */
export async function secondLaunch(env, args, program = binary) {
  const child = launch(program, args, env, "orvane (second launch)");
  const timer = setTimeout(() => child.kill("SIGKILL"), 20000);
  const { code, signal } = await child.exited;
  clearTimeout(timer);
  return { code, signal, log: child.log };
}

/** The pids of a process's direct children with their command lines. */
export function childProcesses(pid) {
  try {
    const out = execFileSync("ps", ["-o", "pid=,args=", "--ppid", String(pid)], { encoding: "utf8" });
    return out
      .split("\n")
      .filter(Boolean)
      .map((line) => {
        const [, childPid, args] = line.trim().match(/^(\d+)\s+(.*)$/);
        return { pid: Number(childPid), args };
      });
  } catch {
    return []; // ps exits 1 when there are none
  }
}

/** The pids of the web engine's page processes under `pid`, however deep (a sandbox's helper runs between). */
export function pageProcessesUnder(pid) {
  const found = [];
  const visit = (parent) => {
    for (const child of childProcesses(parent)) {
      // The program itself, not a helper whose arguments name it.
      if (/(^|\/)WebKitWebProcess$/.test(child.args.split(" ")[0])) found.push(child.pid);
      else visit(child.pid);
    }
  };
  visit(pid);
  return found.sort((a, b) => a - b);
}

/**
 * How a page process is confined next to the application's own process `hostPid`: which of its
 * namespaces are its own, and whether `hostPath` (a folder the application uses) is out of its sight.
 */
export function confinement(pagePid, hostPid, hostPath) {
  if (!existsSync(hostPath)) throw new Error(`${hostPath} is not there to hide`);
  const ns = (pid, kind) => readlinkSync(`/proc/${pid}/ns/${kind}`);
  const own = Object.fromEntries(["mnt", "pid", "net", "uts"].map((kind) => [kind, ns(pagePid, kind) !== ns(hostPid, kind)]));
  return { ...own, seesHostPath: existsSync(join(`/proc/${pagePid}/root`, hostPath)) };
}

/** Whether a process (any, not only a child) with this exact command line runs. */
export function processesNamed(args) {
  const out = execFileSync("ps", ["-e", "-o", "pid=,args="], { encoding: "utf8" });
  return out
    .split("\n")
    .map((line) => line.trim().match(/^(\d+)\s+(.*)$/))
    .filter((m) => m && m[2] === args)
    .map((m) => Number(m[1]));
}

/**
 * The steps of one run, taken in order: once a step fails, the later ones are skipped, since
 * they would only fail after it. `describeFailure(error)` adds what helps to read the failure
 * (the screen, the application's output) to its message.
 */
export function stepsInOrder(describeFailure) {
  let failed = null;
  return function step(name, body) {
    test(name, async (t) => {
      if (failed) return t.skip(`after "${failed}" failed`);
      try {
        await body(t);
      } catch (error) {
        failed = name;
        describeFailure(error);
        throw error;
      }
    });
  };
}
