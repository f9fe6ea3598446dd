// Footprint during a ride: PSS of Orvane and every process it started, threads and descriptors,
// next to the bare two-view program (static page) and Chromium app windows of the built pages.
import { footprint, median, processTree } from "./lib/procs.mjs";
import { fixed, ratio, save } from "./lib/results.mjs";
import { serveUi } from "./lib/static-server.mjs";
import { pageUri, sleep, startChromium, startOrvaneSignedIn, startTwoView, twoViewReady, until } from "./lib/subjects.mjs";
import { root } from "../e2e/harness.mjs";

const SETTLE_MS = 15000;

async function measure(subject) {
  await sleep(SETTLE_MS);
  const samples = [];
  for (let i = 0; i < 5; i++) {
    samples.push(footprint(processTree(subject.pid)));
    await sleep(1000);
  }
  const pick = (key) => median(samples.map((s) => s[key]));
  return { pssMiB: pick("pssMiB"), threads: pick("threads"), fds: pick("fds"), processes: pick("processes") };
}

async function measured(start) {
  const subject = await start();
  try {
    return await measure(subject);
  } finally {
    await subject.stop();
  }
}

const orvane = await measured(async () => {
  const app = await startOrvaneSignedIn();
  await app.startRide();
  return app;
});
const bare = await measured(async () => {
  const twoView = startTwoView(pageUri("static.html"), pageUri("static.html"));
  await until("the two views", twoViewReady);
  return twoView;
});
const ui = await serveUi(root);
const chromium = await measured(() => startChromium([`${ui.url}/settings`, `${ui.url}/hud`])).finally(() => ui.close());

const figures = { orvane, bare, chromium, vsBare: ratio(orvane.pssMiB, bare.pssMiB), vsChromium: ratio(orvane.pssMiB, chromium.pssMiB) };
save("footprint", figures);
for (const [name, f] of Object.entries({ orvane, bare, chromium }))
  console.log(`${name.padEnd(9)} PSS ${fixed(f.pssMiB)} MiB  threads ${f.threads}  fds ${f.fds}  processes ${f.processes}`);
console.log(`footprint: Orvane ${fixed(orvane.pssMiB)} MiB = ${fixed(figures.vsBare, 2)} × bare two-view, ${fixed(figures.vsChromium, 2)} × Chromium`);
