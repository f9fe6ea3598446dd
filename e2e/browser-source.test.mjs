// The HUD in a browser, as a streamer's browser source and a tablet meet it: a real ride on the
// real application (its HUD server switched on in hud-prefs.json before it starts), and Debian's
// Chromium, headless, opening the whole HUD and one group. The browser's pictures are laid over
// the same patterned desktop the HUD window floats over and compared with the HUD on screen; then
// other devices are allowed (the token, the Host check) and the server is switched off.
import { after, before } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { request } from "node:http";
import { createServer } from "node:net";
import { join } from "node:path";
import { patternedDesktop, PATTERN } from "./desktop.mjs";
import { artifacts, privateDesktop, startApp, startSimulator, stepsInOrder, stopAll, testBridgeBinary } from "./harness.mjs";
import { launchChromium } from "./pages/pageServer.mjs";
import { pressSignIn } from "./settings-window.mjs";
import { simControl } from "./sim.mjs";
import { testBridgeCall, waitForTray } from "./tray.mjs";
import { colourShare, findWindows, regionColours, screenshot, sleep, unmap, waitFor, waitForAsync, windowInfo } from "./x11.mjs";

const PAPER = "#f2f1f5";
// The power tiles at the top right and the elapsed-time tile at the bottom right of 1920 x 1080,
// and two stretches where the HUD draws nothing.
const TOP_RIGHT = { x: 1640, y: 34, width: 246, height: 54 };
const ELAPSED_TILE = { x: 1748, y: 852, width: 136, height: 64 };
const EMPTY = [
  { x: 200, y: 200, width: 360, height: 400 },
  { x: 1350, y: 150, width: 300, height: 560 },
];
// Two web engines lay the same text out a pixel or two apart and draw its edges a little
// otherwise: figures are compared softened, at the best of a few small shifts, and are the same
// while few pixels differ (measured: 0 to 2 for the same figures, over 200 for another second).
const SAME_FIGURES = 60;

const shots = join(artifacts, "browser-source");
const desktop = privateDesktop();
const prefsFile = join(desktop.dataFolder, "hud-prefs.json");
let sim, control, app, browser, port, wholeHud, powerGroup;

const step = stepsInOrder((error) => {
  error.message += `\n--- the application wrote:\n${app?.log.slice(-4000) ?? ""}`;
});

function freePort() {
  return new Promise((resolve) => {
    const server = createServer().listen(0, "127.0.0.1", () => {
      const { port: chosen } = server.address();
      server.close(() => resolve(chosen));
    });
  });
}

/** One GET with the Host header given (a browser's own, a rebinding name's), on loopback; status 0 when none came within 5 s. */
function get(target, host = `127.0.0.1:${port}`, headers = {}) {
  return new Promise((resolve) => {
    const req = request({ host: "127.0.0.1", port, path: target, headers: { Host: host, ...headers }, timeout: 5000 }, (res) => {
      let body = "";
      res.on("data", (chunk) => (body += chunk));
      res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, body }));
    });
    req.on("timeout", () => req.destroy(new Error("no answer within 5 s")));
    req.on("error", (error) => resolve({ status: 0, error: error.message }));
    req.end();
  });
}

/** How many pixels of `region` differ between two pictures of one engine. */
function differing(a, b, { x, y, width, height }) {
  const crop = `${width}x${height}+${x}+${y}`;
  const result = spawnSync("compare", ["-metric", "AE", `${a}[${crop}]`, `${b}[${crop}]`, "null:"], { encoding: "utf8" });
  return Number(result.stderr.trim().split(/\s/)[0]);
}

/** How many pixels of `region` differ between the HUD's picture and the browser's, beyond the engines' noise. */
function figuresDiffer(hud, other, { x, y, width, height }) {
  const [dx, dy] = [3, 1];
  const a = join(shots, "compare-hud.png");
  const b = join(shots, "compare-browser.png");
  execFileSync("convert", [hud, "-crop", `${width}x${height}+${x}+${y}`, "+repage", "-blur", "0x1.5", a]);
  execFileSync("convert", [other, "-crop", `${width + 2 * dx}x${height + 2 * dy}+${x - dx}+${y - dy}`, "+repage", "-blur", "0x1.5", b]);
  let fewest = Infinity;
  for (let sx = 0; sx <= 2 * dx; sx++)
    for (let sy = 0; sy <= 2 * dy; sy++) {
      const shifted = `${b}[${width}x${height}+${sx}+${sy}]`;
      const result = spawnSync("compare", ["-metric", "AE", "-fuzz", "15%", a, shifted, "null:"], { encoding: "utf8" });
      fewest = Math.min(fewest, Number(result.stderr.trim().split(/\s/)[0]));
    }
  return fewest;
}

/** The browser's picture of `page` (transparent where it draws nothing) laid over the desktop picture. */
async function overDesktop(page, name) {
  const transparent = join(shots, `${name}-transparent.png`);
  await page.screenshot({ path: transparent, omitBackground: true });
  const laid = join(shots, `${name}.png`);
  execFileSync("convert", [join(desktop.home, "desktop.png"), transparent, "-composite", laid]);
  return { transparent, laid };
}

/** The HUD on screen and the browser's whole HUD, taken one right after the other. */
async function bothNow(name) {
  const hud = join(shots, `${name}-hud.png`);
  const browserShot = overDesktop(wholeHud, `${name}-browser`);
  screenshot(hud);
  return { hud, browser: (await browserShot).laid };
}

const pageThreads = (pid) =>
  readdirSync(`/proc/${pid}/task`).map((task) => {
    try {
      return readFileSync(`/proc/${pid}/task/${task}/comm`, "utf8").trim();
    } catch {
      return "";
    }
  });

/** The TCP sockets of the machine on `port` (local side), from the kernel's tables. */
function socketsOnPort(which) {
  const hex = `:${which.toString(16).toUpperCase().padStart(4, "0")}`;
  return ["/proc/net/tcp", "/proc/net/tcp6"].flatMap((table) =>
    readFileSync(table, "utf8").split("\n").slice(1).filter((line) => line.trim().split(/\s+/)[1]?.endsWith(hex)));
}

before(async () => {
  mkdirSync(shots, { recursive: true });
  port = await freePort();
  mkdirSync(desktop.dataFolder, { recursive: true });
  writeFileSync(prefsFile, JSON.stringify({ browserSource: { enabled: true, port, lan: false } }));
  await patternedDesktop(desktop.home, desktop.env);
  sim = await startSimulator(["--scenario", "structured-workout", "--start-after", "never", "--time-factor", "1"], desktop.env);
  control = simControl(sim.baseUrl);
  Object.assign(desktop.env, { ORVANE_API_BASE_URL: sim.baseUrl, ORVANE_WEB_BASE_URL: sim.baseUrl, ORVANE_TEST_BRIDGE: "1" });
  app = startApp(desktop.env, [], testBridgeBinary);
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await stopAll();
  await desktop.remove();
});

step("serves the HUD on loopback from the choice stored before start-up, with the pages' policy", async () => {
  await waitForTray(desktop.env);
  const page = await waitForAsync("the HUD server", async () => {
    const answer = await get("/overlay");
    return answer.status === 200 && answer;
  }, 30000);
  assert.match(page.headers["content-security-policy"], /^default-src 'none'; script-src 'self';.*frame-ancestors 'none'/);
  assert.match(page.body, /<div id="root"><\/div>/);
  const listening = socketsOnPort(port).filter((line) => line.trim().split(/\s+/)[3] === "0A");
  assert.deepEqual(listening.map((line) => line.trim().split(/\s+/)[1]), [`0100007F:${port.toString(16).toUpperCase()}`],
    "on 127.0.0.1 only");
  assert.ok(pageThreads(app.pid).includes("hud-server"));
  for (const [what, answer, status] of [
    ["an unknown path", await get("/settings"), 404],
    ["a foreign Host", await get("/overlay", `rebind.example:${port}`), 403],
  ])
    assert.equal(answer.status, status, what);
});

step("a real ride: the browser's whole HUD and one group show the figures the HUD shows", async () => {
  const id = await pressSignIn(join(shots, "0-signed-out.png"));
  const authFile = join(desktop.dataFolder, "auth.json");
  await waitFor("the session", () => existsSync(authFile) && JSON.parse(readFileSync(authFile, "utf8")).refreshToken, 30000);
  unmap(id);
  wholeHud = await browser.newPage({ viewport: { width: 1920, height: 1080 } });
  powerGroup = await browser.newPage({ viewport: { width: 600, height: 200 } });
  await wholeHud.goto(`http://127.0.0.1:${port}/overlay`);
  await powerGroup.goto(`http://127.0.0.1:${port}/overlay/power`);
  assert.equal(await wholeHud.locator('[data-view="overlay"][data-shown="false"]').count(), 1, "nothing before a ride");

  await control.startRide();
  await waitFor("the HUD window", () => {
    const [hud] = findWindows("Orvane HUD");
    return hud && windowInfo(hud).mapState === "IsViewable";
  }, 30000);
  await waitForAsync("the ride to run", async () => (await control.status()).ride.elapsedSeconds >= 15, 90000, 500);
  await wholeHud.locator('[data-view="hud"]').waitFor();

  // The two pages' clocks tick on their own, so a picture may catch one a second ahead: the same
  // figures show within a few tries.
  let best = null;
  for (let attempt = 0; attempt < 10 && !(best && best.power <= SAME_FIGURES && best.elapsed <= SAME_FIGURES); attempt++) {
    const pair = await bothNow(`1-ride-${attempt}`);
    const counts = { power: figuresDiffer(pair.hud, pair.browser, TOP_RIGHT), elapsed: figuresDiffer(pair.hud, pair.browser, ELAPSED_TILE), pair };
    if (!best || counts.power + counts.elapsed < best.power + best.elapsed) best = counts;
    await sleep(300);
  }
  assert.ok(best.power <= SAME_FIGURES && best.elapsed <= SAME_FIGURES,
    `the power tiles differ in ${best.power} pixels, the elapsed time in ${best.elapsed}: ${best.pair.browser}`);
  assert.ok(colourShare(best.pair.browser, TOP_RIGHT, PAPER) > 0.3, "the browser draws the power tiles");

  // The comparison tells figures apart: the HUD now against the browser's picture three seconds on.
  const before = join(shots, "2-hud-now.png");
  screenshot(before);
  await sleep(3000);
  const later = (await overDesktop(wholeHud, "2-browser-later")).laid;
  assert.ok(figuresDiffer(before, later, ELAPSED_TILE) > SAME_FIGURES, "three seconds on, the elapsed time reads otherwise");

  // The group alone shows the whole HUD's power tiles, the same second.
  const texts = await waitForAsync("the same power tiles in both pages", async () => {
    const [whole, alone] = await Promise.all([
      wholeHud.locator('[data-hud-group="power"]').textContent(),
      powerGroup.locator('[data-view="overlay-group"]').textContent(),
    ]);
    return whole === alone && /\d+W/.test(whole) && whole;
  }, 10000, 200);
  assert.match(texts, /\d+W/);
  const box = await powerGroup.locator('[data-view="overlay-group"]').boundingBox();
  assert.ok(box.x === 0 && box.y === 0 && box.width < 400 && box.height < 120, `sized to its content: ${JSON.stringify(box)}`);
});

step("the browser's picture is transparent around the tiles: the pattern shows through", async () => {
  const { laid, transparent } = await overDesktop(wholeHud, "3-over-pattern");
  const desktopPicture = join(desktop.home, "desktop.png");
  for (const region of EMPTY) {
    assert.ok(regionColours(laid, region) >= 2, "the checkerboard, not a flat fill");
    assert.equal(differing(desktopPicture, laid, region), 0, `the pattern shows at ${JSON.stringify(region)}`);
  }
  assert.ok(colourShare(laid, TOP_RIGHT, PAPER) > 0.3, "the tiles are opaque");
  assert.ok(colourShare(laid, TOP_RIGHT, PATTERN.light) + colourShare(laid, TOP_RIGHT, PATTERN.dark) < 0.2);
  // The page itself paints no background at all.
  const alpha = execFileSync("convert", [transparent, "-crop", "360x400+200+200", "-alpha", "extract", "-format", "%[fx:maxima]", "info:"],
    { encoding: "utf8" });
  assert.equal(Number(alpha), 0);
});

step("other devices allowed: every request needs the token, a foreign Host is refused, old viewers drop", async () => {
  testBridgeCall({ window: "settings", cmd: "choose_browser_source", args: { enabled: true, port, lan: true } }, desktop.env);
  const { token } = await waitFor("the token in hud-prefs.json", () => {
    const stored = JSON.parse(readFileSync(prefsFile, "utf8")).browserSource;
    return stored?.lan && stored.token && stored;
  }, 10000);
  assert.match(token, /^[A-Za-z0-9_-]{22}$/);
  assert.ok(!app.log.includes(token), "the token is not logged");
  await waitForAsync("the server again, with the token", async () => (await get(`/overlay?token=${token}`)).status === 200, 10000);

  assert.equal((await get("/overlay")).status, 403, "no token");
  assert.equal((await get("/feed")).status, 403, "no token for the feed");
  assert.equal((await get(`/overlay?token=${token}`, `rebind.example:${port}`)).status, 403, "a foreign Host");
  const page = await get(`/overlay?token=${token}`);
  assert.match(page.headers["set-cookie"][0], /^orvane_link=[\w-]{22}; Path=\/; HttpOnly; SameSite=Strict$/);

  // The pages opened by the link without a token lost their feed and draw nothing; the link with it works.
  await wholeHud.locator('[data-view="overlay"][data-shown="false"]').waitFor({ state: "attached", timeout: 10000 });
  await wholeHud.goto(`http://127.0.0.1:${port}/overlay?token=${token}`);
  await wholeHud.locator('[data-hud-group="power"]').waitFor({ timeout: 15000 });
});

step("switched off, the server closes every connection and leaves no thread or socket", async () => {
  testBridgeCall({ window: "settings", cmd: "choose_browser_source", args: { enabled: false, port, lan: true } }, desktop.env);
  await waitFor("the server's thread to go", () => !pageThreads(app.pid).includes("hud-server"), 10000);
  await wholeHud.locator('[data-view="overlay"][data-shown="false"]').waitFor({ state: "attached", timeout: 10000 });
  await waitFor("no socket left on the port", () => socketsOnPort(port).filter((l) => l.trim().split(/\s+/)[3] !== "06").length === 0,
    10000, 200);
  assert.equal((await get("/overlay")).status, 0, "nothing listens");
  assert.equal(JSON.parse(readFileSync(prefsFile, "utf8")).browserSource.enabled, false);
});
