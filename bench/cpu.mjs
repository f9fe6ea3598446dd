// CPU seconds per minute of every process of Orvane, idle (signed in, 3 s polling) and riding
// (1 s polling, LAN at 1 Hz, clocks ticking), next to the bare two-view program and Chromium
// app windows, each showing two pages that tick once a second.
import { cpuPerMinute } from "./lib/procs.mjs";
import { fixed, ratio, save } from "./lib/results.mjs";
import { serveUi } from "./lib/static-server.mjs";
import { pageUri, sleep, startChromium, startOrvaneSignedIn, startTwoView, twoViewReady, until } from "./lib/subjects.mjs";
import { root } from "../e2e/harness.mjs";

const SETTLE_MS = 10000;
const WINDOW_SECONDS = 30;

async function settledCpu(subject) {
  await sleep(SETTLE_MS);
  return cpuPerMinute(subject.pid, WINDOW_SECONDS);
}

const app = await startOrvaneSignedIn();
let idle, riding;
try {
  idle = await settledCpu(app);
  await app.startRide();
  riding = await settledCpu(app);
} finally {
  await app.stop();
}

const twoView = startTwoView(pageUri("tick.html"), pageUri("tick.html"));
const bare = await until("the two views", twoViewReady).then(() => settledCpu(twoView)).finally(() => twoView.stop());

const pages = await serveUi(root);
const browser = await startChromium([`${pages.url}/bench/tick.html`, `${pages.url}/bench/tick.html?b`]);
const chromium = await settledCpu(browser).finally(async () => {
  await browser.stop();
  pages.close();
});

const figures = { idle, riding, bare, chromium, ridingVsBare: ratio(riding, bare), ridingVsChromium: ratio(riding, chromium),
  idleVsBare: ratio(idle, bare) };
save("cpu", figures);
console.log(`CPU s/min: Orvane idle ${fixed(idle, 2)}, riding ${fixed(riding, 2)}; bare ticking ${fixed(bare, 2)}; Chromium ticking ${fixed(chromium, 2)}`);
console.log(`cpu: riding Orvane = ${fixed(figures.ridingVsBare, 2)} × ticking bare two-view, ${fixed(figures.ridingVsChromium, 2)} × Chromium`);
