// Long rides: what one steady-state publication costs 1 h, 4 h and 8 h into a ride with a plan of
// the whole ride, end to end in Orvane's own views. A benchmark build of the UI (build/bench-web,
// VITE_BENCH=1), loaded by a host built to take its UI from the development server
// (build/bench-host), plays the sender: its settings page hands the HUD the whole sparkline once,
// then a publication a second with the one point added since the previous one, through the same
// function as the ride engine. Both pages stamp each publication on the console (wall clock, ms):
// - send: the engine serialises it and hands it to the bridge ("published" → "sent");
// - transit: the host passes it on, the HUD's page parses it ("sent" → "received");
// - render: the HUD takes it in and its DOM shows it ("received" → "shown").
// Drawing it (painting, compositing) happens after that; it is reported apart, as the CPU of
// Orvane's whole process tree per publication above an equally long quiet stretch.
import { privateDesktop, startApp, startSimulator, stop } from "../e2e/harness.mjs";
import { benchHost, benchUi, requireBenchBuilds, stamps } from "./lib/bench-build.mjs";
import { median, processTree, runNanoseconds } from "./lib/procs.mjs";
import { fixed, ratio, save } from "./lib/results.mjs";
import { framesPerSecond, windowId } from "./lib/frames.mjs";
import { serveAsDevServer } from "./lib/static-server.mjs";
import { mapped, until } from "./lib/subjects.mjs";

// As web/src/bench/longRideScenario.ts sends them.
const HOURS = [1, 4, 8];
const PUBLICATIONS = 15;

requireBenchBuilds("long-ride");

/** Median ms of each leg for the publications of one stretch (ride seconds after `start`). */
function legs(log, start, count) {
  const [published, sent, received, shown] = ["published", "sent", "received", "shown"].map((hop) => stamps(log, hop));
  const seconds = Array.from({ length: count }, (_, i) => start + 1 + i).filter((s) => shown.has(s) && published.has(s));
  const leg = (from, to) => median(seconds.filter((s) => from.has(s) && to.has(s)).map((s) => to.get(s) - from.get(s)));
  return { count: seconds.length, total: leg(published, shown), send: leg(published, sent), transit: leg(sent, received),
    render: leg(received, shown) };
}

const desktop = privateDesktop();
const sim = await startSimulator(["--start-after", "never"], desktop.env);
Object.assign(desktop.env, { ORVANE_API_BASE_URL: sim.baseUrl, ORVANE_WEB_BASE_URL: sim.baseUrl, ORVANE_DEBUG_PAGES: "1" });
const ui = await serveAsDevServer(benchUi, `<script>window.__ORVANE_BENCH__ = "long-ride";</script>`);
const app = startApp(desktop.env, [], benchHost);
const figures = {};
try {
  await until("the settings window", () => mapped("Orvane — Settings"), 60000, 100);
  // CPU of the whole tree at each mark the sender writes, read as soon as the mark appears.
  const cpuAt = new Map();
  const markOf = (name) => new RegExp(`\\[bench\\] mark ${name} `).test(app.log);
  const frames = new Map();
  const marks = [...HOURS.flatMap((h) => [`start-${h}h`, `end-${h}h`]), "quiet-start", "quiet-end", "done"];
  for (const name of marks) {
    await until(`the sender's mark ${name}`, () => markOf(name), 120000, 5).catch((error) => {
      throw new Error(`${error.message}; the application wrote:\n${app.log.slice(-3000)}`);
    });
    cpuAt.set(name, runNanoseconds(processTree(app.pid)) / 1e6);
    if (name.startsWith("start-")) frames.set(name.slice(6), framesPerSecond(windowId("Orvane HUD"), 14));
  }
  const quietMs = cpuAt.get("quiet-end") - cpuAt.get("quiet-start");
  for (const hours of HOURS) {
    const leg = legs(app.log, hours * 3600, PUBLICATIONS);
    const cpu = (cpuAt.get(`end-${hours}h`) - cpuAt.get(`start-${hours}h`) - quietMs) / PUBLICATIONS;
    const { perSecond } = await frames.get(`${hours}h`);
    figures[`${hours}h`] = { ...leg, cpu: Math.max(0, cpu), frames: perSecond };
    console.log(`${hours} h: ${leg.count} publications, median ${fixed(leg.total, 2)} ms end to end ` +
      `(send ${fixed(leg.send, 2)}, transit ${fixed(leg.transit, 2)}, render ${fixed(leg.render, 2)}); ` +
      `whole tree ${fixed(cpu, 1)} ms CPU per publication with drawing, ${fixed(perSecond, 2)} frames a second`);
  }
} finally {
  await stop(app);
  ui.close();
  await stop(sim.process);
  await desktop.remove();
}
figures.growth = ratio(figures["8h"].total, figures["1h"].total);
save("long-ride", figures);
console.log(`long-ride: 4 h ${fixed(figures["4h"].total, 2)} ms per publication end to end; 8 h / 1 h = ${fixed(figures.growth, 2)}`);
