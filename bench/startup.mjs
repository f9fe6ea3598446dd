// Start-up: from exec to the settings window mapped and the tray's actions on the session bus,
// next to the bare two-view program from exec to both its windows mapped. Rounds alternate so
// that both see the same load.
import { launch, privateDesktop, startSimulator, stop } from "../e2e/harness.mjs";
import { median } from "./lib/procs.mjs";
import { fixed, ratio, save } from "./lib/results.mjs";
import { mapped, pageUri, sleep, startTwoView, trayRegistered, twoViewReady, until } from "./lib/subjects.mjs";
import { binary } from "../e2e/harness.mjs";

const ROUNDS = 7;

async function timed(start, ready) {
  const begin = performance.now();
  const subject = start();
  await until("start-up", ready, 60000, 5);
  const ms = performance.now() - begin;
  await subject.stop();
  await sleep(1000);
  return ms;
}

const desktop = privateDesktop();
const sim = await startSimulator(["--start-after", "never"], desktop.env);
Object.assign(desktop.env, { ORVANE_API_BASE_URL: sim.baseUrl, ORVANE_WEB_BASE_URL: sim.baseUrl });
const startOrvane = () => {
  const child = launch(binary, [], desktop.env, "orvane");
  return { stop: () => stop(child) };
};
const orvaneReady = () => mapped("Orvane — Settings") && trayRegistered(desktop.env);
const startBare = () => startTwoView(pageUri("static.html"), pageUri("static.html"));

const orvane = [], bare = [];
try {
  await timed(startOrvane, orvaneReady); // warms the disk cache for both
  await timed(startBare, twoViewReady);
  for (let i = 0; i < ROUNDS; i++) {
    orvane.push(await timed(startOrvane, orvaneReady));
    bare.push(await timed(startBare, twoViewReady));
  }
} finally {
  await stop(sim.process);
  await desktop.remove();
}

const figures = { orvaneMs: median(orvane), bareMs: median(bare), orvane, bare };
figures.vsBare = ratio(figures.orvaneMs, figures.bareMs);
save("startup", figures);
console.log(`runs (ms): Orvane ${orvane.map((v) => v.toFixed(0)).join(" ")}; bare ${bare.map((v) => v.toFixed(0)).join(" ")}`);
console.log(`startup: Orvane ${fixed(figures.orvaneMs, 0)} ms median = ${fixed(figures.vsBare, 2)} × bare two-view (${fixed(figures.bareMs, 0)} ms)`);
