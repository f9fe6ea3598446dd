// The same HUD page on different engines, side by side: a riding Orvane's HUD feed is recorded
// once per ride, Orvane is stopped, and the built HUD page is served on loopback with the
// recording played back on its feed. Each engine then loads that page in turn: the HUD's own
// set-up (WebKitGTK in a screen-sized transparent window, bench/overlay-view), Chromium as an app
// window on its software compositor and on GL (llvmpipe here), and the Qt WebEngine prototype
// (bench/qt-webengine) when Debian's package for it is installed. For each: CPU seconds a minute of
// its process tree and of the display server (Xvfb + the compositing manager), frames and
// whole-window frames a second, memory (PSS of the tree) and start-up to the first frame drawn
// from the feed; for the prototype also how it meets a patterned desktop and a click over it.
//
//   ENGINES_RIDES=steady,energy ENGINES=webkit,chromium ENGINES_RUNS=1 node bench/engines.mjs
// (in a headless session; by default every ride, every engine on the steady ride and the two
// main engines on the others, medians of 3 runs on the steady ride)
import { execFileSync, spawnSync } from "node:child_process";
import { mkdirSync, readFileSync } from "node:fs";
import { createServer } from "node:net";
import { join } from "node:path";
import { createRequire } from "node:module";
import { artifacts, launch, root, stop } from "../e2e/harness.mjs";
import { recordFeed, serveReplay } from "./lib/feed-replay.mjs";
import { firstFrameAfter, framesPerSecond, windowId } from "./lib/frames.mjs";
import { cpuPerMinuteOf, displayServerPids, footprint, median, processTree } from "./lib/procs.mjs";
import { fixed, ratio, save } from "./lib/results.mjs";
import { writeRides } from "./lib/rides.mjs";
import { mapped, qtWebEngineInstalled, sleep, startChromium, startOrvaneSignedIn, startOverlayView, startQtView, until, windowsOf }
  from "./lib/subjects.mjs";

const SETTLE_MS = 10000;
const WINDOW_SECONDS = Number(process.env.ENGINES_WINDOW_SECONDS ?? 60);
const RUNS = Number(process.env.ENGINES_RUNS ?? 3);
// The count-down before the ride takes about ten seconds after the LAN link opens.
const RIDE_SETTLE_MS = 15000;
// Long enough for an engine's start, the settle and the window, with a margin.
const RECORD_SECONDS = WINDOW_SECONDS + SETTLE_MS / 1000 + 20;
const SCREEN = { width: 1920, height: 1080 };

const { chromium: playwright } = createRequire(join(root, "web/package.json"))("playwright-core");
const load = () => Number(readFileSync("/proc/loadavg", "utf8").split(" ")[0]);
const now = () => Number(process.hrtime.bigint()) / 1e6;

function freePort() {
  return new Promise((resolve) => {
    const server = createServer().listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

/** How a Chromium renders, from its own GPU report (what chrome://gpu shows), over the DevTools protocol. */
async function chromiumGpuReport(profile) {
  const [port] = readFileSync(join(profile, "DevToolsActivePort"), "utf8").split("\n");
  const browser = await playwright.connectOverCDP(`http://127.0.0.1:${port}`);
  try {
    const { gpu } = await (await browser.newBrowserCDPSession()).send("SystemInfo.getInfo");
    const renderer = gpu.auxAttributes?.glRenderer ?? gpu.devices?.[0]?.deviceString ?? "";
    return `compositing ${gpu.featureStatus?.gpu_compositing ?? "?"}, rasterization ${gpu.featureStatus?.rasterization ?? "?"}`
      + (renderer ? `, ${renderer}` : "");
  } finally {
    await browser.close(); // disconnects; the browser and its window stay
  }
}

const chromiumApp = (flags) => async (url) => {
  const browser = await startChromium([url], [...flags, `--window-size=${SCREEN.width},${SCREEN.height}`, "--window-position=0,0",
    "--remote-debugging-port=0"]);
  return { ...browser, window: () => windowsOf(browser.pid)[0] ?? null, report: () => chromiumGpuReport(browser.profile) };
};

/** The id of the mapped window with exactly this title, or null while there is none. */
const titledWindow = (title) => (mapped(title) ? windowId(title) : null);

const ENGINES = {
  webkit: {
    label: "WebKitGTK, screen-sized transparent view (the HUD's set-up)",
    // Pages painted on the CPU, the compositor on GL, as Orvane sets its HUD up.
    start: async (url) => ({ ...startOverlayView(url, { WEBKIT_SKIA_ENABLE_CPU_RENDERING: "1" }), window: () => titledWindow("Overlay view") }),
  },
  chromium: {
    label: "Chromium app window, software compositing",
    start: chromiumApp(["--disable-gpu"]),
  },
  chromiumGl: {
    label: "Chromium app window on GL",
    start: chromiumApp(["--ignore-gpu-blocklist", "--use-gl=angle", "--use-angle=gl"]),
  },
  qt: {
    label: "Qt WebEngine prototype, transparent and click-through",
    desktopCheck: true,
    available: qtWebEngineInstalled,
    missing: "python3-pyqt5.qtwebengine is not installed",
    start: async (url) => ({ ...startQtView(url), window: () => titledWindow("Qt HUD view") }),
  },
};

/**
 * One engine on the replayed page: start-up to the first frame drawn from the feed, then after
 * the settle one window of CPU (its tree, the display server) and frames, and its memory.
 */
async function measure(engine, replay) {
  const opened = replay.feedsOpened.length;
  const startedAt = now();
  const subject = await engine.start(`${replay.url}/overlay`);
  try {
    const window = await until(`${engine.label}'s window`, () => subject.window(), 60000, 5);
    const firstFrame = await firstFrameAfter(window, () => replay.feedsOpened[opened] ?? null);
    await until(`${engine.label}'s feed`, () => replay.feedsOpened.length > opened, 60000, 50);
    const report = await subject.report?.();
    await sleep(Math.max(0, SETTLE_MS - (now() - replay.feedsOpened[opened])));
    const display = displayServerPids();
    const figures = { load: load() };
    const [cpu, frames] = await Promise.all([
      cpuPerMinuteOf({ tree: () => processTree(subject.pid), display: () => display }, WINDOW_SECONDS),
      framesPerSecond(window, WINDOW_SECONDS),
    ]);
    return { ...figures, tree: cpu.tree, display: cpu.display, whole: cpu.tree + cpu.display, frames: frames.perSecond,
      fullFrames: frames.full, pssMiB: footprint(processTree(subject.pid)).pssMiB,
      startupMs: firstFrame === null ? null : firstFrame - startedAt, ...(report ? { report } : {}) };
  } finally {
    await subject.stop();
  }
}

const FIGURES = ["tree", "display", "whole", "frames", "fullFrames", "pssMiB", "startupMs", "load"];

/** The median of each figure over the runs, with the runs themselves. */
function summary(runs) {
  const out = { runs };
  for (const key of FIGURES) {
    const values = runs.map((r) => r[key]).filter((v) => v !== null && v !== undefined);
    out[key] = values.length ? median(values) : null;
  }
  out.report = runs.find((r) => r.report)?.report;
  return out;
}

const RECORDER = { x: 0, y: SCREEN.height - 400, width: SCREEN.width, height: 400 };
// Where the clicks go: over the HUD's bottom band and over clear parts of its window, all above the recorder.
const CLICKS = [[960, SCREEN.height - 40], [1500, SCREEN.height - 300], [300, SCREEN.height - 150]];

/** The number of pixels in which two screenshots differ. */
function differingPixels(a, b) {
  const { stderr } = spawnSync("compare", ["-metric", "AE", a, b, "null:"], { encoding: "utf8" });
  return Number(stderr.trim().split(" ")[0]);
}

/**
 * How a window that means to be clear and click-through meets the desktop: over a patterned root
 * window and a patterned window that records clicks, a screenshot before and with it (kept in the
 * artifacts folder to look at), the share of the screen it changed, and which of the clicks sent
 * over it reached the window below.
 */
async function transparencyAndClicks(engine, replay) {
  mkdirSync(artifacts, { recursive: true });
  const shot = (name) => {
    const file = join(artifacts, `engines-${name}.png`);
    execFileSync("import", ["-window", "root", file]);
    return file;
  };
  // A checkerboard on the root window, as the compositing manager draws it (it reads _XROOTPMAP_ID).
  const tile = join(artifacts, "engines-root-tile.png");
  execFileSync("convert", ["(", "xc:#c83c1e", "xc:#1e50c8", "+append", ")", "(", "xc:#1e50c8", "xc:#c83c1e", "+append", ")",
    "-append", "-scale", "1600%", "+repage", tile]);
  execFileSync("hsetroot", ["-tile", tile]);
  const recorder = launch("/usr/bin/python3", [join(root, "bench/qt-webengine/click_recorder.py"),
    ...[RECORDER.x, RECORDER.y, RECORDER.width, RECORDER.height].map(String)], process.env, "click recorder");
  try {
    await until("the click recorder", () => recorder.log.includes("ready") && mapped("Click recorder"), 30000, 50);
    await sleep(1000);
    const before = shot("desktop");
    const opened = replay.feedsOpened.length;
    const subject = await engine.start(`${replay.url}/overlay`);
    try {
      await until(`${engine.label}'s feed`, () => replay.feedsOpened.length > opened && subject.window(), 60000, 50);
      await sleep(4000);
      const withHud = shot(`${engine.key}-over-desktop`);
      const changed = differingPixels(before, withHud) / (SCREEN.width * SCREEN.height);
      for (const [x, y] of CLICKS) execFileSync("xdotool", ["mousemove", String(x), String(y), "click", "1"]);
      await sleep(1000);
      const through = CLICKS.filter(([x, y]) => recorder.log.includes(`click ${x} ${y}`)).length;
      return { screenChanged: changed, clicksThrough: through, clicks: CLICKS.length, screenshots: [before, withHud] };
    } finally {
      await subject.stop();
    }
  } finally {
    await stop(recorder);
    execFileSync("hsetroot", ["-solid", "#7f7f7f"]);
  }
}

/** The feed of a riding Orvane with the HUD server on, recorded for `seconds`. */
async function recordRide(scenario) {
  const port = await freePort();
  const app = await startOrvaneSignedIn({ scenario, hudPrefs: { browserSource: { enabled: true, port, lan: false } } });
  try {
    await app.startRide();
    await sleep(RIDE_SETTLE_MS);
    return await recordFeed(port, RECORD_SECONDS);
  } finally {
    await app.stop();
  }
}

const listed = (value, fallback) => (value ? value.split(",").map((s) => s.trim()).filter(Boolean) : fallback);
const rideNames = listed(process.env.ENGINES_RIDES, ["steady", "energy", "route"]);
const chosen = listed(process.env.ENGINES, null);
const enginesFor = (ride) => chosen ?? (ride === "steady" ? Object.keys(ENGINES) : ["webkit", "chromium"]);
const runsFor = (ride) => (ride === "steady" || process.env.ENGINES_RUNS ? RUNS : 1);

const scenarios = writeRides();
const results = { windowSeconds: WINDOW_SECONDS, rides: {} };
for (const ride of rideNames) {
  const recording = await recordRide(scenarios[ride]);
  const replay = await serveReplay(join(root, "web/dist"), recording);
  const engines = {};
  try {
    for (const name of enginesFor(ride)) {
      const engine = ENGINES[name];
      if (!engine) throw new Error(`no engine named ${name} (${Object.keys(ENGINES).join(", ")})`);
      if (engine.available && !engine.available()) {
        engines[name] = { label: engine.label, skipped: engine.missing };
        console.log(`engines: ${ride}: ${engine.label}: skipped, ${engine.missing}`);
        continue;
      }
      const runs = [];
      try {
        for (let i = 0; i < runsFor(ride); i++) runs.push(await measure(engine, replay));
        engines[name] = { label: engine.label, ...summary(runs) };
        if (engine.desktopCheck && ride === rideNames[0]) engines[name].desktop = await transparencyAndClicks({ ...engine, key: name }, replay);
      } catch (error) {
        // One engine that cannot run leaves the others' rows.
        engines[name] = { label: engine.label, skipped: `failed: ${error.message}` };
        console.log(`engines: ${ride}: ${engine.label}: failed: ${error.message}`);
        continue;
      }
      const e = engines[name];
      console.log(`engines: ${ride}: ${e.label}: tree ${fixed(e.tree, 2)} + display ${fixed(e.display, 2)} = ${fixed(e.whole, 2)} s/min, `
        + `${fixed(e.frames, 2)} frames/s (${fixed(e.fullFrames, 2)} whole), PSS ${fixed(e.pssMiB)} MiB, first frame ${fixed(e.startupMs, 0)} ms, `
        + `medians of ${runs.length}, load ${runs.map((r) => r.load).join(" / ")}${e.report ? `; ${e.report}` : ""}`);
      if (e.desktop)
        console.log(`engines: ${e.label}: over a patterned desktop it changed ${fixed(100 * e.desktop.screenChanged, 1)} % of the screen `
          + `(${e.desktop.screenshots.join(", ")}); ${e.desktop.clicksThrough} of ${e.desktop.clicks} clicks reached the window below`);
    }
  } finally {
    replay.close();
  }
  const vs = (key) => ratio(engines.webkit?.[key], engines.chromium?.[key]);
  results.rides[ride] = { engines, webkitVsChromium: { tree: vs("tree"), display: vs("display"), whole: vs("whole") } };
  const r = results.rides[ride].webkitVsChromium;
  console.log(`engines: ${ride}: WebKitGTK ÷ Chromium (software): tree ${fixed(r.tree, 2)}, display ${fixed(r.display, 2)}, whole ${fixed(r.whole, 2)}`);
}
save("engines", results);
