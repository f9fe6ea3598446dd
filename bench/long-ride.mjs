// Long rides: what one steady-state publication costs 1 h, 4 h and 8 h into a ride with a plan of
// the whole ride: the snapshot with the one sparkline point added since the previous publication,
// from the engine's publish through the bridge to the HUD's render of the whole list it holds (it
// got the list whole at the first publication, which is not measured). Measured as CPU time per
// publication above the quiet baseline:
// - in the real host: every thread of Orvane and its web processes (schedstat), the snapshot
//   sent to the HUD as the settings page sends it (`plugin:event|emit_to`, over the test bridge);
// - in headless Chromium: the main thread's task time of the built HUD page (JSON out, JSON in,
//   React render, style, layout, paint).
import { spawn } from "node:child_process";
import { createInterface } from "node:readline";
import { join } from "node:path";
import { chromium as playwright } from "../web/node_modules/playwright-core/index.mjs";
import { launch, privateDesktop, root, startApp, startSimulator, stop, testBridgeBinary } from "../e2e/harness.mjs";
import { longRidePublication } from "./lib/long-ride-snapshot.mjs";
import { median, processTree, runNanoseconds } from "./lib/procs.mjs";
import { fixed, ratio, save } from "./lib/results.mjs";
import { serveUi } from "./lib/static-server.mjs";
import { mapped, sleep, until } from "./lib/subjects.mjs";

const HOURS = [1, 4, 8];
const PUBLICATIONS = 7;
const SETTLE_MS = 2000;

/** The publication that hands the HUD the whole list, then one a second after it. */
const snapshotsFor = (hours) => {
  const start = hours * 3600;
  return Array.from({ length: PUBLICATIONS }, (_, i) => longRidePublication(start + i, start + 1800, { whole: i === 0 }));
};

/** Median CPU ms of a publication above the median of equal quiet windows. */
async function perPublication(snapshots, quietCost, publishCost) {
  const quiet = [], busy = [];
  for (const snapshot of snapshots) {
    quiet.push(await quietCost());
    busy.push(await publishCost(snapshot));
  }
  return Math.max(0, median(busy) - median(quiet));
}

async function inHost() {
  const desktop = privateDesktop();
  const sim = await startSimulator(["--start-after", "never"], desktop.env);
  Object.assign(desktop.env, { ORVANE_API_BASE_URL: sim.baseUrl, ORVANE_WEB_BASE_URL: sim.baseUrl, ORVANE_TEST_BRIDGE: "1" });
  const app = startApp(desktop.env, [], testBridgeBinary);
  const caller = spawn(join(root, "build/bench/activate-action"), ["app.orvane.desktop", "/app/orvane/desktop", "test-bridge-call"],
    { env: desktop.env, stdio: ["pipe", "pipe", "inherit"] });
  const answers = createInterface({ input: caller.stdout })[Symbol.asyncIterator]();
  // Written as the page's bridge writes a call: the payload on a line of its own after it.
  const call = async (cmd, { payload, ...args }) => {
    const header = JSON.stringify({ window: "settings", cmd, args });
    caller.stdin.write(payload === undefined ? `${header}\0` : `${header}\n${JSON.stringify(payload)}\0`);
    await answers.next();
  };
  try {
    await until("the settings window", () => mapped("Orvane — Settings"), 60000, 100);
    await until("the test bridge", () => app.log.includes("[test-bridge] enabled"), 30000, 100);
    await sleep(3000);
    await call("show_hud", {});
    await until("the HUD", () => mapped("Orvane HUD"), 30000, 100);
    const ns = () => runNanoseconds(processTree(app.pid));
    const window = async (work) => {
      const before = ns();
      await work();
      await sleep(SETTLE_MS);
      return (ns() - before) / 1e6;
    };
    const figures = {};
    for (const hours of HOURS) {
      const snapshots = snapshotsFor(hours);
      await call("plugin:event|emit_to", { target: "hud", event: "ride-data", payload: snapshots[0] }); // first draw
      await sleep(1000);
      figures[`${hours}h`] = await perPublication(snapshots.slice(1),
        () => window(async () => {}),
        (snapshot) => window(() => call("plugin:event|emit_to", { target: "hud", event: "ride-data", payload: snapshot })));
      console.log(`host ${hours} h: ${fixed(figures[`${hours}h`], 2)} ms per publication`);
    }
    return figures;
  } finally {
    caller.stdin.end();
    await stop(app);
    await stop(sim.process);
    await desktop.remove();
  }
}

async function inChromium() {
  const ui = await serveUi(root);
  const browser = await playwright.launch({ executablePath: "/usr/bin/chromium", headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking", "--disable-component-update", "--disable-sync"] });
  try {
    const page = await browser.newPage({ viewport: { width: 1920, height: 1080 } });
    await page.goto(`${ui.url}/hud`);
    await page.waitForSelector('[data-view="hud"]');
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Performance.enable");
    const taskMs = async () => (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value * 1000;
    const window = async (work) => {
      const before = await taskMs();
      await work();
      await sleep(SETTLE_MS);
      return (await taskMs()) - before;
    };
    // As in the real road: the engine serialises the publication, the HUD parses it and draws. The
    // snapshots are handed to the page beforehand, so that the benchmark's own transfer is not counted.
    const publish = (i) => page.evaluate((n) => {
      window.__ORVANE__.dispatch("ride-data", JSON.parse(JSON.stringify(window.benchSnapshots[n])));
    }, i);
    const figures = {};
    for (const hours of HOURS) {
      await page.evaluate((s) => { window.benchSnapshots = s; }, snapshotsFor(hours));
      await publish(0);
      await sleep(1000);
      // The quiet window makes an empty call, so that both carry the same round trip.
      figures[`${hours}h`] = await perPublication([...Array(PUBLICATIONS - 1).keys()].map((i) => i + 1),
        () => window(() => page.evaluate(() => 0)),
        (i) => window(() => publish(i)));
      console.log(`Chromium ${hours} h: ${fixed(figures[`${hours}h`], 2)} ms per publication`);
    }
    return figures;
  } finally {
    await browser.close();
    ui.close();
  }
}

const host = await inHost();
const chromium = await inChromium();
const growth = (f) => ratio(f["8h"], f["1h"]);
const figures = { host, chromium, hostGrowth: growth(host), chromiumGrowth: growth(chromium) };
save("long-ride", figures);
console.log(`long-ride: 4 h publication ${fixed(host["4h"], 2)} ms in the host (${fixed(chromium["4h"], 2)} ms in Chromium); 8 h / 1 h = ${fixed(figures.hostGrowth, 2)} (8× is linear)`);
