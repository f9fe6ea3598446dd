// Page test of arranging the HUD in headless Chromium: loads the built page at /hud with a stand-in
// host bridge that holds arrange mode, and drags the groups with the mouse as a rider does: to an
// empty place, onto another group, off the screen, the graph band up. Checks that every group stays
// inside the screen's margins and clear of the others, that the stored entry puts the groups back
// where they were after a reload, that "Reset" and "Done" do what they say, and that an
// arrangement made on one screen and size holds on another: at 100 % and 200 %, 1920 × 1080 and
// 1280 × 800.
//
//   node e2e/pages/arrange.page.mjs [screenshot folder]    (default: artifacts/arrange)
//
import { mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import { pageChecks } from "./checks.mjs";
import { fakeHost, sendEvent } from "./fakeHost.mjs";
import { root, withServedPage } from "./pageServer.mjs";
import { snapshots } from "./hudSnapshots.mjs";

const shots = resolve(process.argv[2] ?? join(root, "artifacts", "arrange"));
const PREFS = "hud-prefs.json";
const DISPLAY = "screen";
const { check, watch, finish } = pageChecks("arrange");

/** The shown groups' boxes on screen, by name (the band's without its shade's edge). */
function groupBoxes() {
  const boxes = {};
  for (const el of document.querySelectorAll("[data-hud-group]")) {
    const r = el.getBoundingClientRect();
    if (r.width <= 0 || r.height <= 0) continue;
    const shade = Number(el.dataset.shade ?? 0) * (r.height / el.offsetHeight);
    boxes[el.dataset.hudGroup] = { left: r.left, top: r.top + shade, right: r.right, bottom: r.bottom };
  }
  return boxes;
}

const overlap = (a, b) => Math.min(a.right, b.right) - Math.max(a.left, b.left) > 0.5 && Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 0.5;
const centre = (b) => ({ x: (b.left + b.right) / 2, y: (b.top + b.bottom) / 2 });
const round = (b) => Object.fromEntries(Object.entries(b).map(([k, v]) => [k, Math.round(v)]));

/** The pairs of groups the designed layout itself overlaps at this size (the count-down's box over the messages at 200 %). */
function designOverlaps(boxes) {
  const names = Object.keys(boxes);
  return new Set(names.flatMap((a) => names.filter((b) => a < b && overlap(boxes[a], boxes[b])).map((b) => `${a}+${b}`)));
}

/**
 * Every group inside the margins (the band inside the screen) and clear of every other, but for the
 * pairs `allowed` to overlap.
 */
function checkLayout(where, boxes, screen, allowed = new Set()) {
  for (const [name, b] of Object.entries(boxes)) {
    const m = name === "graph" ? 0 : 32;
    check(`${where}: ${name} inside the margins`, round(b), (x) => x.left >= m - 1 && x.top >= m - 1 && x.right <= screen.width - m + 1 && x.bottom <= screen.height - m + 1);
  }
  const names = Object.keys(boxes);
  for (let i = 0; i < names.length; i++)
    for (let j = i + 1; j < names.length; j++) {
      const [a, b] = [names[i], names[j]].sort();
      if (!allowed.has(`${a}+${b}`)) check(`${where}: ${a} and ${b} apart`, overlap(boxes[a], boxes[b]), false);
    }
}

/** Two frames, for what a drop or an event changes to be drawn. */
const frames = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

/** Presses on a group's middle, moves the mouse by (dx, dy) in steps, lets go; returns the boxes after. */
async function drag(page, group, dx, dy) {
  const from = centre((await page.evaluate(groupBoxes))[group]);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(from.x + dx, from.y + dy, { steps: 8 });
  await page.mouse.up();
  await frames(page);
  return page.evaluate(groupBoxes);
}

/** Loads the page with "hud-prefs.json" holding `prefs` (the fake host's store keeps nothing over a load). */
async function load(page, url, prefs) {
  await page.addInitScript(([file, value]) => (window.__ORVANE__.files[file] = value), [PREFS, prefs]);
  await page.goto(url);
  await page.waitForSelector("[data-arranging] .arrange-target");
  await page.evaluate(() => document.fonts.ready);
  await frames(page);
  return page.evaluate(groupBoxes);
}

const stored = (page) => page.evaluate((file) => window.__ORVANE__.files[file]?.hudArrangement ?? null, PREFS);

async function main() {
  mkdirSync(shots, { recursive: true });
  await withServedPage("arrange", async (browser, origin) => {
    const url = `${origin}/hud`;
    let madeOnFullHd = null;
    for (const screen of [{ width: 1920, height: 1080 }, { width: 1280, height: 800 }]) {
      for (const size of [100, 200]) {
        const where = `${screen.width}x${screen.height} at ${size} %`;
        const page = await browser.newPage({ viewport: screen });
        watch(page, `${where}: `);
        await page.addInitScript(fakeHost, { label: "hud", arranging: true, display: DISPLAY });
        const defaults = await load(page, url, { hudSize: size });
        const shown = Object.keys(defaults);
        const allowed = designOverlaps(defaults);
        check(`${where}: the sample's groups outlined`, JSON.stringify(shown.filter((g) => g !== "map").sort()),
          JSON.stringify(["countdown", "graph", "messages", "metrics", "power", "progress", "time"]));
        check(`${where}: each marked "Sample"`, await page.locator(".sample-mark").count(), shown.length);
        await page.screenshot({ path: join(shots, `arranging-${where.replaceAll(" ", "")}.png`) });

        // An arrangement made on another screen or at another size holds here: inside, apart.
        if (madeOnFullHd) {
          const held = await load(page, url, { hudSize: size, hudArrangement: madeOnFullHd });
          // The count-down, drawn for moments over whatever lies there, is only kept on the screen.
          // At twice the size the groups arranged at 100 % may need more room than the screen has:
          // then they stay inside it, overlapping.
          const passing = new Set(Object.keys(held).map((g) => ["countdown", g].sort().join("+")));
          const crowded = size > 100 ? new Set(Object.keys(held).flatMap((a) => Object.keys(held).map((b) => [a, b].sort().join("+")))) : new Set();
          checkLayout(`${where}, arranged on 1920x1080 at 100 %`, held, screen, new Set([...allowed, ...passing, ...crowded]));
          for (const group of Object.keys(madeOnFullHd[DISPLAY])) check(`${where}: ${group} moved from its default place`, JSON.stringify(round(held[group])) !== JSON.stringify(round(defaults[group])), true);
          await page.screenshot({ path: join(shots, `held-${where.replaceAll(" ", "")}.png`) });
          await load(page, url, { hudSize: size });
        }

        // The graph band thrown to the top, as a whole: full width, to the free place nearest the
        // top (below the top groups on 1920 x 1080 at 100 %), or back at the bottom where the
        // others leave it no room.
        const band = defaults.graph;
        let boxes = await drag(page, "graph", 300, -screen.height);
        checkLayout(`${where}, band moved`, boxes, screen, allowed);
        check(`${where}: the band spans the screen`, round(boxes.graph), (b) => b.left === 0 && b.right === screen.width);
        const bandUp = band.top - boxes.graph.top > 1;
        if (size === 100 && screen.width === 1920) check(`${where}: the band moved up`, band.top - boxes.graph.top, (d) => d > screen.height * 0.3);
        // To an empty place, left of the middle near the top (below the band where it went up).
        const target = { x: screen.width * 0.45, y: bandUp ? boxes.graph.bottom + 60 : screen.height * 0.2 };
        boxes = await drag(page, "power", target.x - centre(defaults.power).x, target.y - centre(defaults.power).y);
        checkLayout(`${where}, power dragged`, boxes, screen, allowed);
        check(`${where}: power follows the mouse`, Math.hypot(centre(boxes.power).x - target.x, centre(boxes.power).y - target.y), (d) => d < 13);
        const entry = (await stored(page))?.[DISPLAY]?.power;
        check(`${where}: power's place stored`, entry, (e) => e && typeof e.anchor === "string" && Number.isFinite(e.x) && Number.isFinite(e.y));

        // Onto another group: the time tile dropped on the power tiles lands beside them.
        const onPower = centre(boxes.power);
        const before = boxes.time;
        boxes = await drag(page, "time", onPower.x - centre(before).x, onPower.y - centre(before).y);
        checkLayout(`${where}, time dropped on power`, boxes, screen, allowed);
        check(`${where}: time left its place for a free one`, JSON.stringify(round(boxes.time)) !== JSON.stringify(round(before)), true);

        // Off the screen: the lower-left column thrown past the bottom-right corner stays on it.
        boxes = await drag(page, "metrics", screen.width + 400, screen.height);
        checkLayout(`${where}, metrics dropped off the screen`, boxes, screen, allowed);

        await page.screenshot({ path: join(shots, `arranged-${where.replaceAll(" ", "")}.png`) });

        // The stored entry puts every group back in its place after a reload.
        const arranged = boxes;
        const reloaded = await load(page, url, await page.evaluate((file) => window.__ORVANE__.files[file], PREFS));
        check(`${where}: the same places after a reload`, JSON.stringify(Object.fromEntries(Object.entries(reloaded).map(([g, b]) => [g, round(b)]))),
          JSON.stringify(Object.fromEntries(Object.entries(arranged).map(([g, b]) => [g, round(b)]))));
        if (screen.width === 1920 && size === 100) madeOnFullHd = await stored(page);

        // Done: no outlines, the groups where the rider left them.
        await page.getByRole("button", { name: "Done" }).click();
        await frames(page);
        check(`${where}: Done ends arrange mode`, await page.locator(".arrange-target").count(), 0);
        // (The live HUD's power tile, without a ride, is narrower than the sample's: its top stays.
        // Above 100 % the HUD without the sample's groups fits at another scale, which moves it.)
        if (size === 100) check(`${where}: Done keeps the places`, Math.round((await page.evaluate(groupBoxes)).power.top), Math.round(arranged.power.top));

        // Reset returns the display's groups to their default places.
        await sendEvent(page, "hud-arrange-state", { arranging: true, display: DISPLAY });
        await frames(page);
        await page.getByRole("button", { name: "Reset" }).click();
        await frames(page);
        const reset = await page.evaluate(groupBoxes);
        for (const group of ["power", "time", "metrics", "graph"])
          check(`${where}: Reset puts ${group} back`, JSON.stringify(round(reset[group])), JSON.stringify(round(defaults[group])));
        check(`${where}: Reset clears the display's entry`, (await stored(page))?.[DISPLAY], undefined);

        // A ride mid-arranging: the live values in their groups, the sample only where the ride draws nothing.
        await sendEvent(page, "ride-data", snapshots.workout);
        await frames(page);
        const samples = await page.evaluate(() => [...document.querySelectorAll(".sample-mark")].map((m) => m.closest("[data-hud-group]").dataset.hudGroup));
        check(`${where}: the live ride is not marked as a sample`, samples.includes("power") || samples.includes("progress"), false);
        check(`${where}: the live power shows`, await page.evaluate(() => document.querySelector('[data-hud-group="power"]').textContent.includes("207")), true);
        // ...and goes on with the ride while the rider arranges.
        await sendEvent(page, "ride-data", { ...snapshots.workout, trainerData: { ...snapshots.workout.trainerData, power: 251 } });
        await frames(page);
        check(`${where}: the ride's next sample shows`, await page.evaluate(() => document.querySelector('[data-hud-group="power"]').textContent.includes("251")), true);
        await page.close();
      }
    }
  });
  finish(`all checks passed; screenshots in ${shots}`);
}

await main();
