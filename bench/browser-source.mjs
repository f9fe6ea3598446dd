// What the HUD in a browser costs while riding: CPU seconds per minute of Orvane's whole process
// tree on the steady ride with the HUD server off, and with it on and five Chromium pages of the
// whole HUD reading its feed, side by side; the server's own thread's share of the riding figure;
// and the host's memory with no viewer, with the five, and with twenty more plain feed readers.
import { readFileSync, readdirSync } from "node:fs";
import { request } from "node:http";
import { createServer } from "node:net";
import { launchChromium } from "../e2e/pages/pageServer.mjs";
import { cpuPerMinute, median, procField, readProcFile } from "./lib/procs.mjs";
import { fixed, ratio, save } from "./lib/results.mjs";
import { writeRides } from "./lib/rides.mjs";
import { sleep, startOrvaneSignedIn } from "./lib/subjects.mjs";

const RIDE_SETTLE_MS = 15000;
const WINDOW_SECONDS = 30;
const VIEWERS = 5;
const MORE_READERS = 20;

const load = () => Number(readFileSync("/proc/loadavg", "utf8").split(" ")[0]);
const pssNow = (pid) => procField(readProcFile(`/proc/${pid}/smaps_rollup`), "Pss") / 1024;

/** The host's PSS in MiB, the median of five readings a second apart (a single one drifts by a MiB or two). */
async function pssMiB(pid) {
  const readings = [];
  for (let i = 0; i < 5; i++) {
    readings.push(pssNow(pid));
    await sleep(1000);
  }
  return median(readings);
}

function freePort() {
  return new Promise((resolve) => {
    const server = createServer().listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

/** Nanoseconds on a CPU of the host's threads named `name`. */
function threadNanoseconds(pid, name) {
  let ns = 0;
  for (const tid of readdirSync(`/proc/${pid}/task`))
    if (readProcFile(`/proc/${pid}/task/${tid}/comm`)?.trim() === name)
      ns += Number(readProcFile(`/proc/${pid}/task/${tid}/schedstat`)?.split(" ")[0] ?? 0);
  return ns;
}

/** A plain reader of the feed that takes everything in; `close` ends it. */
function feedReader(port) {
  const req = request({ host: "127.0.0.1", port, path: "/feed", headers: { Host: `127.0.0.1:${port}` } }, (res) => res.resume());
  req.on("error", () => {});
  req.end();
  return { close: () => req.destroy() };
}

const rides = writeRides();

async function riding(withServer) {
  const port = await freePort();
  const app = await startOrvaneSignedIn({
    scenario: rides.steady,
    hudPrefs: withServer ? { browserSource: { enabled: true, port, lan: false } } : null,
  });
  let browser = null;
  const readers = [];
  try {
    await app.startRide();
    const figures = {};
    if (withServer) {
      await sleep(RIDE_SETTLE_MS / 2);
      figures.pssNoViewer = await pssMiB(app.pid);
      browser = await launchChromium();
      for (let i = 0; i < VIEWERS; i++) {
        const page = await browser.newPage({ viewport: { width: 1920, height: 1080 } });
        await page.goto(`http://127.0.0.1:${port}/overlay`);
        await page.locator('[data-view="hud"]').waitFor({ timeout: 60000 });
      }
      await sleep(RIDE_SETTLE_MS / 2);
      const serverBefore = threadNanoseconds(app.pid, "hud-server");
      const start = process.hrtime.bigint();
      figures.cpu = await cpuPerMinute(app.pid, WINDOW_SECONDS);
      const wall = Number(process.hrtime.bigint() - start) / 1e9;
      figures.serverCpu = ((threadNanoseconds(app.pid, "hud-server") - serverBefore) / 1e9 / wall) * 60;
      figures.pssViewers = await pssMiB(app.pid);
      for (let i = 0; i < MORE_READERS; i++) readers.push(feedReader(port));
      await sleep(5000);
      figures.pssMoreReaders = await pssMiB(app.pid);
    } else {
      await sleep(RIDE_SETTLE_MS);
      figures.cpu = await cpuPerMinute(app.pid, WINDOW_SECONDS);
    }
    figures.load = load();
    return figures;
  } finally {
    for (const reader of readers) reader.close();
    await browser?.close();
    await app.stop();
  }
}

const off = await riding(false);
const on = await riding(true);
const figures = {
  off: off.cpu,
  offLoad: off.load,
  on: on.cpu,
  onLoad: on.load,
  onVsOff: ratio(on.cpu, off.cpu),
  serverCpu: on.serverCpu,
  serverShare: ratio(on.serverCpu, off.cpu),
  pssNoViewer: on.pssNoViewer,
  perViewerMiB: (on.pssViewers - on.pssNoViewer) / VIEWERS,
  perReaderMiB: (on.pssMoreReaders - on.pssViewers) / MORE_READERS,
};
save("browser-source", figures);
console.log(`browser source: riding CPU s/min off ${fixed(off.cpu, 2)} (load ${off.load}), on with ${VIEWERS} Chromium viewers `
  + `${fixed(on.cpu, 2)} (load ${on.load}); the server's thread ${fixed(on.serverCpu, 3)} s/min = `
  + `${fixed(100 * figures.serverShare, 2)} % of riding; host PSS ${fixed(on.pssNoViewer)} MiB, `
  + `${fixed(figures.perViewerMiB, 2)} MiB a Chromium viewer, ${fixed(figures.perReaderMiB, 3)} MiB a plain reader`);
