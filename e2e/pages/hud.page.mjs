// Page test of the HUD in headless Chromium: loads the built page at /hud with a stand-in host
// bridge, feeds recorded snapshots, checks the layout against the design (corners, offsets,
// type sizes, colours, transparency) and saves screenshots of what a rider would see.
//
//   node e2e/pages/hud.page.mjs [screenshot folder]    (default: artifacts/hud)
//
import { mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import { pageChecks } from "./checks.mjs";
import { fakeHost, sendEvent } from "./fakeHost.mjs";
import { root, withServedPage } from "./pageServer.mjs";
import { alphaAt } from "./screenshots.mjs";
import { snapshots } from "./hudSnapshots.mjs";

const shots = resolve(process.argv[2] ?? join(root, "artifacts", "hud"));
const VIEWPORT = { width: 1280, height: 800 };

/** A desktop behind the transparent page: a dark video-like frame, or a light document. */
function backdrop(kind) {
  const el = document.getElementById("desktop") ?? document.body.appendChild(document.createElement("div"));
  el.id = "desktop";
  el.style.cssText = "position:fixed;inset:0;z-index:-1;";
  el.style.background =
    kind === "light"
      ? "repeating-linear-gradient(0deg,#fafafa 0 22px,#e6e9ef 22px 23px)"
      : "radial-gradient(circle at 30% 40%,#4a6b52 0,#1f3326 45%,#0b120e 100%)";
}

const { check, watch, finish } = pageChecks("hud");

/** Geometry and style of the element holding `text`, climbing `up` parents. */
async function probe(page, text, up = 0) {
  return page.evaluate(
    ([text, up]) => {
      const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
      let el = null;
      while (walker.nextNode()) if (walker.currentNode.nodeValue === text) { el = walker.currentNode.parentElement; break; }
      if (!el) return null;
      const textStyle = getComputedStyle(el);
      for (let i = 0; i < up; i++) el = el.parentElement;
      const r = el.getBoundingClientRect();
      const s = getComputedStyle(el);
      return {
        left: r.left, top: r.top, right: innerWidth - r.right, bottom: innerHeight - r.bottom,
        fontSize: textStyle.fontSize, fontFamily: textStyle.fontFamily, color: textStyle.color,
        background: s.backgroundColor, radius: s.borderRadius, pointerEvents: s.pointerEvents,
      };
    },
    [text, up],
  );
}

/** A fresh page over a desktop backdrop, showing one recorded snapshot. */
async function scene(page, name, kind = "dark") {
  await page.reload();
  await page.waitForSelector('[data-view="hud"]');
  await page.evaluate(() => document.fonts.ready);
  await page.evaluate(backdrop, kind);
  await sendEvent(page, "ride-data", snapshots[name]);
}

async function main() {
  mkdirSync(shots, { recursive: true });
  await withServedPage("hud", async (browser, origin) => {
    const page = await browser.newPage({ viewport: VIEWPORT });
    watch(page);
    await page.addInitScript(fakeHost, { label: "hud" });
    await page.goto(`${origin}/hud`);
    await page.waitForSelector('[data-view="hud"]');
    await page.evaluate(() => document.fonts.ready);

    // The page itself draws nothing outside its tiles.
    const backgrounds = await page.evaluate(() =>
      [document.documentElement, document.body, document.getElementById("root")].map((e) => getComputedStyle(e).backgroundColor),
    );
    check("html, body and root are transparent", backgrounds.join(), "rgba(0, 0, 0, 0),rgba(0, 0, 0, 0),rgba(0, 0, 0, 0)");
    const bare = await page.screenshot({ omitBackground: true, path: join(shots, "before-first-snapshot.png") });
    check("the middle of the window is see-through", await alphaAt(page, bare, 640, 400), 0);

    // The live energy block dims every other second, except for riders who prefer reduced motion.
    const dimmed = () =>
      page.evaluate(() => {
        const el = document.body.appendChild(document.createElement("div"));
        el.className = "kj-pulse kj-pulse-dim";
        const opacity = getComputedStyle(el).opacity;
        el.remove();
        return opacity;
      });
    check("energy block pulses", await dimmed(), "0.45");
    await page.emulateMedia({ reducedMotion: "reduce" });
    check("no pulse with reduced motion", await dimmed(), "1");
    await page.emulateMedia({ reducedMotion: "no-preference" });

    // A workout ride over a dark video.
    await scene(page, "workout");
    await page.waitForFunction(() => document.body.textContent.includes("Time Elapsed"));
    const power = await probe(page, "207", 2);
    check("power tile 32 px from the top", power?.top, 32);
    check("target tile 32 px from the right", (await probe(page, "200", 2))?.right, 32);
    check("power number 48 px", (await probe(page, "207"))?.fontSize, "48px");
    check("numbers in the mono stand-in", power?.fontFamily, (f) => f.includes("Geist Mono"));
    check("tiles are paper", power?.background, "rgb(242, 241, 245)");
    check("tiles have 3 px corners", power?.radius, "3px");
    check("tiles ignore the pointer", power?.pointerEvents, "none");
    check("bolt drifts yellow at 207 W against 200 W", await glyphColor(page, "bolt"), "rgb(249, 218, 97)");
    const interval = await probe(page, "Build", 1);
    check("interval tile 32 px from the left", interval?.left, 32);
    check("interval tile 32 px from the top", interval?.top, 32);
    check("interval title 17 px sans", (await probe(page, "Build"))?.fontFamily, (f) => f.startsWith('"Familjen Grotesk"'));
    check("elapsed tile 32 px from the right", (await probe(page, "Time Elapsed", 1))?.right, 32);
    check("elapsed tile 160 px above the bottom", (await probe(page, "Time Elapsed", 1))?.bottom, 160);
    check("bottom-left column 32 px from the left", (await probe(page, "Cadence", 1))?.left, 32);
    check("bottom-left column ends 160 px above the bottom", (await probe(page, "Cadence", 1))?.bottom, 160);
    check("captions 13 px", (await probe(page, "Cadence"))?.fontSize, "13px");
    const message = await probe(page, "Hold it steady, smooth pedal strokes", 2);
    check("messages 160 px above the bottom", message?.bottom, 160);
    check("messages centred", Math.abs((message?.left ?? 0) - (message?.right ?? 0)) <= 1, true);
    await page.screenshot({ path: join(shots, "workout-ride.png") });

    await page.evaluate(backdrop, "light");
    await page.screenshot({ path: join(shots, "workout-ride-light.png") });

    // A heart-rate interval.
    await scene(page, "heartRate");
    await page.waitForFunction(() => document.body.textContent.includes("Target"));
    check("heart drifts red at 166 BPM against 140–150", await glyphColor(page, "heart"), "rgb(184, 49, 0)");
    await page.screenshot({ path: join(shots, "heart-rate-interval.png") });

    // The pre-start countdown, caught early in its animation.
    await scene(page, "countdown");
    await page.waitForSelector(".rush-in");
    check("a quiet feed dims the indicator", (await page.getByRole("img", { name: "Reconnecting, feed quiet" }).evaluate((e) => getComputedStyle(e).color)), "rgba(37, 68, 113, 0.6)");
    await page.evaluate(() =>
      document.getAnimations().filter((a) => a.animationName === "rush-in").forEach((a) => ((a.currentTime = 80), a.pause())),
    );
    check("countdown digits 200 px", await page.locator(".rush-in").evaluate((e) => getComputedStyle(e).fontSize), "200px");
    check("countdown label", (await probe(page, "Build · 200W"))?.color, "rgba(255, 255, 255, 0.7)");
    await page.screenshot({ path: join(shots, "countdown.png") });

    // The signed-out notice.
    await sendEvent(page, "auth-signed-out");
    const notice = await probe(page, "Signed out", 2);
    check("notice centred", Math.abs((notice?.left ?? 0) - (notice?.right ?? 1)) <= 1, true);
    await page.screenshot({ path: join(shots, "signed-out.png") });
  });
  finish(`all checks passed; screenshots in ${shots}`);
}

/** A glyph's colour once its colour transition has run to its end. */
function glyphColor(page, glyph) {
  return page.evaluate(async (g) => {
    const el = document.querySelector(`[data-glyph="${g}"]`);
    if (!el) return null;
    await Promise.all(el.getAnimations().map((a) => a.finished.catch(() => {})));
    return getComputedStyle(el).color;
  }, glyph);
}

await main();
