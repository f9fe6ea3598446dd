// CPU seconds per minute of every process of Orvane, idle (signed in, 3 s polling) and riding
// three rides (1 s polling, LAN at 1 Hz, clocks ticking), next to the bare two-view program and
// Chromium app windows, each showing two pages that tick once a second, and one clear view in a
// screen-sized transparent window with a tile ticking in its corner (the HUD's shape). While riding, the
// X server's and the compositing manager's CPU is taken over the same window as the tree's (the
// whole machine's cost of the HUD is theirs together), and the HUD's frames are counted from the X
// server's damage reports, and once more with every panel hidden through the tray, when nothing on
// the HUD changes. The steady ride is ridden once more with the HUD's groups arranged by a rider
// (stored before the start), to compare with the designed layout.
import { readFileSync } from "node:fs";
import { activate } from "../e2e/tray.mjs";
import { framesPerSecond, windowId } from "./lib/frames.mjs";
import { cpuPerMinute, cpuPerMinuteOf, displayServerPids, processTree } from "./lib/procs.mjs";
import { fixed, ratio, save } from "./lib/results.mjs";
import { writeRides } from "./lib/rides.mjs";
import { serveUi } from "./lib/static-server.mjs";
import { overlayViewReady, pageUri, sleep, startChromium, startOrvaneSignedIn, startOverlayView, startTwoView, twoViewReady, until }
  from "./lib/subjects.mjs";
import { root } from "../e2e/harness.mjs";
import { RIDE_PANELS } from "../e2e/contract.mjs";

const SETTLE_MS = 10000;
// The count-down before the ride takes about ten seconds after the LAN link opens.
const RIDE_SETTLE_MS = 15000;
const WINDOW_SECONDS = 30;
// A rider's arrangement on Xvfb's one display ("screen"): the power tiles at the top middle, the
// interval tiles at the top right, the lower-left column at the right edge; the band as designed.
const ARRANGED = {
  hudArrangement: {
    screen: {
      power: { anchor: "top", x: 0, y: 32 },
      progress: { anchor: "top-right", x: 32, y: 32 },
      metrics: { anchor: "right", x: 32, y: 0 },
    },
  },
};
const STILL_SECONDS = 10;

/** The 1-minute load average. */
const load = () => Number(readFileSync("/proc/loadavg", "utf8").split(" ")[0]);

async function settledCpu(subject) {
  await sleep(SETTLE_MS);
  return cpuPerMinute(subject.pid, WINDOW_SECONDS);
}

/** CPU and frames of one ride, both over the same window; `still` adds the frames with all panels hidden. */
async function ride(scenario, { idle = false, still = false, hudPrefs = null } = {}) {
  const app = await startOrvaneSignedIn({ scenario, hudPrefs });
  try {
    const figures = {};
    if (idle) figures.idle = await settledCpu(app);
    await app.startRide();
    await sleep(RIDE_SETTLE_MS);
    const hud = windowId("Orvane HUD");
    const display = displayServerPids();
    const [cpu, frames] = await Promise.all([
      cpuPerMinuteOf({ tree: () => processTree(app.pid), display: () => display }, WINDOW_SECONDS),
      framesPerSecond(hud, WINDOW_SECONDS),
    ]);
    Object.assign(figures, { cpu: cpu.tree, display: cpu.display, whole: cpu.tree + cpu.display, frames: frames.perSecond,
      fullFrames: frames.full, load: load() });
    if (still) {
      for (const panel of RIDE_PANELS) activate(panel, app.env);
      await sleep(2000);
      figures.stillFrames = (await framesPerSecond(hud, STILL_SECONDS)).perSecond;
    }
    return figures;
  } finally {
    await app.stop();
  }
}

const paths = writeRides();
const steady = await ride(paths.steady, { idle: true, still: true });
const energy = await ride(paths.energy);
const route = await ride(paths.route);
const arranged = await ride(paths.steady, { hudPrefs: ARRANGED });

const twoView = startTwoView(pageUri("tick.html"), pageUri("tick.html"));
const bare = await until("the two views", twoViewReady).then(() => settledCpu(twoView)).finally(() => twoView.stop());
const bareLoad = load();

// The same engine in the HUD's shape, doing as little as a page can: the floor of any HUD drawn this way.
const overlayView = startOverlayView(pageUri("tick-corner.html"));
const overlay = await until("the overlay view", overlayViewReady).then(() => settledCpu(overlayView)).finally(() => overlayView.stop());
const overlayLoad = load();

const pages = await serveUi(root);
const browser = await startChromium([`${pages.url}/bench/tick.html`, `${pages.url}/bench/tick.html?b`]);
const chromium = await settledCpu(browser).finally(async () => {
  await browser.stop();
  pages.close();
});

const rides = Object.fromEntries(
  Object.entries({ steady, energy, route, arranged }).map(([name, r]) => [name, { ...r, vsBare: ratio(r.cpu, bare), vsOverlay: ratio(r.cpu, overlay) }]),
);
const figures = { idle: steady.idle, riding: steady.cpu, bare, bareLoad, overlay, overlayLoad, overlayVsBare: ratio(overlay, bare), chromium, rides, ridingVsBare: ratio(steady.cpu, bare),
  ridingVsChromium: ratio(steady.cpu, chromium), idleVsBare: ratio(steady.idle, bare), stillFrames: steady.stillFrames,
  ridingArranged: arranged.cpu, arrangedVsDesigned: ratio(arranged.cpu, steady.cpu) };
save("cpu", figures);
console.log(`CPU s/min: Orvane idle ${fixed(steady.idle, 2)}; bare ticking ${fixed(bare, 2)} (load ${bareLoad}); `
  + `one clear screen-sized view ticking ${fixed(overlay, 2)} (load ${overlayLoad}); Chromium ticking ${fixed(chromium, 2)}`);
for (const [name, r] of Object.entries(rides))
  console.log(`cpu: riding ${name} ${fixed(r.cpu, 2)} s/min (with the display server ${fixed(r.whole, 2)}) = ${fixed(r.vsBare, 2)} × bare, ${fixed(r.vsOverlay, 2)} × the clear view, ${fixed(r.frames, 2)} frames/s `
    + `(${fixed(r.fullFrames, 2)} whole-window), load ${r.load}`);
console.log(`frames with every panel hidden: ${fixed(steady.stillFrames, 2)}/s`);
console.log(`cpu: the steady ride arranged ${fixed(arranged.cpu, 2)} s/min = ${fixed(ratio(arranged.cpu, steady.cpu), 2)} × as designed`);
