// Pages whose web process dies come back by itself mid-ride. Both pages share one web process,
// so its end takes both. The settings page runs the ride engine: while it is down the HUD is
// hidden and the machine may sleep; reloaded, it takes the ride up again, and the HUD's page,
// reloaded too, draws it again. Pages that die again soon after their reload come back after a
// wait instead of at once. The web process runs in WebKit's sandbox throughout.
import { before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import {
  alive, artifacts, childProcesses, confinement, pageProcessesUnder, privateDesktop, root, startApp, startSimulator,
  stepsInOrder, stopAll,
} from "./harness.mjs";
import { signInByLink } from "./sign-in.mjs";
import { simControl } from "./sim.mjs";
import { waitForTray } from "./tray.mjs";
import { colourShare, differingPixels, screenshot, sleep, waitFor, waitForAsync, windowMapped } from "./x11.mjs";

// The elapsed-time tile at the bottom right of the 1920 x 1080 screen: it changes every second of a ride.
const ELAPSED_TILE = { x: 1748, y: 852, width: 136, height: 64 };
const BACK_WITHIN_MS = 15000;
const PAPER = "#f2f1f5"; // the tiles' colour

const shots = join(artifacts, "page-crash");
mkdirSync(shots, { recursive: true });
const desktop = privateDesktop();
let sim, control, app;

const step = stepsInOrder((error) => {
  screenshot(join(shots, "failure.png"));
  error.message += `\n--- the application wrote:\n${app?.log.slice(-4000) ?? ""}`;
});

const hudMapped = () => windowMapped("Orvane HUD");
const wakeChild = () => childProcesses(app.pid).find((c) => c.args === "sleep infinity");
/** The page processes (the two pages share one), inside the sandbox's helper. */
const pageProcesses = () => pageProcessesUnder(app.pid);

/**
 * The ride shows on the HUD: the elapsed-time tile is drawn and moves between two pictures a
 * second and a half apart. Resolves with the time the first of the two was taken.
 */
const rideOnHud = (name, ms) =>
  waitForAsync(`the ride on the HUD (${name})`, async () => {
    if (!hudMapped()) return false;
    const picture = (n) => join(shots, `${name}-${n}.png`);
    const seen = Date.now();
    screenshot(picture(1));
    await sleep(1500);
    screenshot(picture(2));
    const tileShows = (n) => colourShare(picture(n), ELAPSED_TILE, PAPER) > 0.3;
    return tileShows(1) && tileShows(2) && differingPixels(picture(1), picture(2), ELAPSED_TILE) > 20 && seen;
  }, ms, 250);

before(async () => {
  sim = await startSimulator(
    ["--scenario", join(root, "e2e/fixtures/free-ride.json"), "--start-after", "never", "--time-factor", "2"],
    desktop.env);
  control = simControl(sim.baseUrl);
  Object.assign(desktop.env, { ORVANE_API_BASE_URL: sim.baseUrl, ORVANE_WEB_BASE_URL: sim.baseUrl, ORVANE_DEBUG_PAGES: "1" });
  app = startApp(desktop.env);
  await waitForTray(desktop.env);
  // The settings page takes links once its engine runs (it has called the host by then).
  await waitFor("the settings page's engine", () => app.log.includes("[bridge] settings: "), 60000);
  await signInByLink(await control.mintSession({ ttlSeconds: 3600 }), { env: desktop.env, dataFolder: desktop.dataFolder });
});

after(async () => {
  await stopAll();
  await desktop.remove();
});

step("a ride is on the HUD and holds the machine awake", async () => {
  await control.startRide();
  await waitFor("the HUD to be mapped", hudMapped, 30000);
  await waitFor("the inhibitor child", wakeChild, 15000);
  await rideOnHud("riding", 60000);
});

step("one web process draws both pages", () => {
  assert.equal(pageProcesses().length, 1, "one page process for the HUD and the settings page");
});

step("that web process runs in WebKit's sandbox: namespaces of its own and none of the rider's files", () => {
  const [pages] = pageProcesses();
  assert.deepEqual(confinement(pages, app.pid, join(desktop.dataFolder, "auth.json")),
    { mnt: true, pid: true, net: true, uts: true, seesHostPath: false });
  assert.doesNotMatch(app.log, /without WebKit's sandbox/);
});

step("the pages' web process killed: the HUD goes and sleep is allowed until the pages are back with the ride", async () => {
  const [pages] = pageProcesses();
  const wake = wakeChild();
  assert.ok(pages && wake, "a page process and an inhibitor child");
  const killed = Date.now();
  process.kill(pages, "SIGKILL");

  // However busy the machine, the HUD stays hidden until the pages are back, so waiting long misses nothing.
  await waitFor("the HUD to be hidden", () => !hudMapped(), 30000, 20);
  await waitFor("the inhibitor child to end", () => !alive(wake.pid), 30000, 20);
  // Reloaded, the two pages may each get a process of their own: both come back either way.
  await waitFor("a new page process", () => pageProcesses().length > 0 && !pageProcesses().includes(pages), BACK_WITHIN_MS);
  await waitFor("the HUD to come back", hudMapped, BACK_WITHIN_MS, 100);
  const remapped = Date.now();
  const back = await rideOnHud("after-crash", 10000);
  console.log(`# the HUD back ${remapped - killed} ms after the kill, the ride drawn at ${back - killed} ms`);
  assert.ok(back - killed < BACK_WITHIN_MS, `the ride drawn ${back - killed} ms after the kill`);
  assert.ok(wakeChild(), "the machine is kept awake again");
  console.log(`# page processes after the crash: ${pageProcesses().length}`);
  const lines = app.log.split("\n").filter((line) => line.startsWith("[web-view] ")).sort();
  assert.deepEqual(lines, [
    "[web-view] the hud page's web process crashed; reloading the page",
    "[web-view] the settings page's web process crashed; reloading the page",
  ]);
});

step("killed again soon after the reload, the pages come back after a wait of a second instead of at once", async () => {
  // Since the reload each page may have a process of its own: both go.
  const pages = pageProcesses();
  assert.ok(pages.length > 0, "page processes");
  const killed = Date.now();
  for (const pid of pages) process.kill(pid, "SIGKILL");
  await waitFor("the HUD to be hidden", () => !hudMapped(), 30000, 20);
  await waitFor("new page processes", () => {
    const now = pageProcesses();
    return now.length > 0 && now.every((pid) => !pages.includes(pid));
  }, BACK_WITHIN_MS);
  const back = await rideOnHud("after-second-crash", BACK_WITHIN_MS);
  assert.ok(back - killed >= 1000, `the ride drawn ${back - killed} ms after the kill`);
  const lines = app.log.split("\n").filter((line) => line.startsWith("[web-view] ") && line.includes(" again")).sort();
  assert.deepEqual(lines, [
    "[web-view] the hud page's web process crashed again; reloading the page in 1 s",
    "[web-view] the settings page's web process crashed again; reloading the page in 1 s",
  ]);
  const [again] = pageProcesses();
  assert.equal(confinement(again, app.pid, join(desktop.dataFolder, "auth.json")).pid, true, "the new web process is sandboxed too");
});
