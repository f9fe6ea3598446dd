// Page test of the settings window in headless Chromium: loads the built page at /settings in a
// 440 × 680 window with a stand-in host, walks it through its states, checks the layout against
// the design and saves a screenshot of each state.
//
//   node e2e/pages/settings.page.mjs [screenshot folder]    (default: artifacts/settings)
//
import { mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import { pageChecks } from "./checks.mjs";
import { fakeHost } from "./fakeHost.mjs";
import { root, withServedPage } from "./pageServer.mjs";

const shots = resolve(process.argv[2] ?? join(root, "artifacts", "settings"));
const WINDOW = { width: 440, height: 680 };
const DISPLAYS = ["eDP-1", "LG TV"];
const BROWSER_SOURCE_OFF = {
  enabled: false, port: 8740, lan: false, listening: false, error: null, localUrl: "http://127.0.0.1:8740", lanUrl: null, token: null,
};
const BROWSER_SOURCE_LAN = {
  ...BROWSER_SOURCE_OFF, enabled: true, lan: true, listening: true, lanUrl: "http://192.168.1.23:8740", token: "q7Vd0_5ZQm-3yJ8c1xKf2A",
};

/**
 * The host as the settings page finds it in one scene: a stored session or none, start at login
 * on or off, a loopback port or none, an update, none or a failed check, and the service's few
 * answers.
 */
function hostSetup(scene) {
  return {
    label: "settings",
    files: { "auth.json": scene.email ? { accessToken: "a.e30.s", refreshToken: "r", email: scene.email } : {} },
    service: {
      "/api/v1/auth/google": { url: "https://accounts.example/auth" },
      "/api/v1/ride-stream": { active: false },
      "/api/v1/me": { email: scene.email ?? "rider@example.com" },
    },
    answers: {
      "plugin:opener|open_url": null,
      "plugin:app|version": "0.4.101",
      "plugin:autostart|is_enabled": scene.autostart ?? false,
      "plugin:updater|check": scene.update ? { version: "0.5.0", currentVersion: "0.4.101" } : null,
      hud_display: { chosen: "", displays: DISPLAYS },
      browser_source: scene.browserSource ?? BROWSER_SOURCE_OFF,
      start_poll_timer: null,
      stop_poll_timer: null,
      ...(scene.port && { start_oauth_loopback: scene.port }),
    },
    refusals: {
      ...(scene.update === "fails" && { "plugin:updater|check": "update endpoint did not respond with a successful status code" }),
      ...(!scene.port && { start_oauth_loopback: "address in use" }),
    },
  };
}

const { check, watch, finish } = pageChecks("settings");

/** Box and style of the element holding exactly `text`. */
function probe(page, text) {
  return page.evaluate((text) => {
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    while (walker.nextNode()) {
      if (walker.currentNode.nodeValue.trim() !== text) continue;
      const el = walker.currentNode.parentElement;
      const r = el.getBoundingClientRect();
      const s = getComputedStyle(el);
      return {
        left: r.left, top: r.top, right: r.right, bottom: r.bottom, height: r.height,
        scrollWidth: el.scrollWidth, clientWidth: el.clientWidth,
        fontSize: s.fontSize, fontFamily: s.fontFamily, color: s.color, background: s.backgroundColor,
      };
    }
    return null;
  }, text);
}

async function open(browser, url, scene) {
  const page = await browser.newPage({ viewport: WINDOW });
  watch(page);
  await page.addInitScript(fakeHost, hostSetup(scene));
  await page.addInitScript((displays) => window.__ORVANE__.on("choose_hud_display", (a) => ({ chosen: a.name, displays })), DISPLAYS);
  await page.goto(url);
  await page.waitForSelector('[data-view="settings"]');
  await page.evaluate(() => document.fonts.ready);
  await page.waitForFunction(() => document.querySelector('[data-testid="version"]')?.textContent === "v0.4.101");
  return page;
}

async function main() {
  mkdirSync(shots, { recursive: true });
  await withServedPage("settings", async (browser, origin) => {
    const url = `${origin}/settings`;

    // Signed out.
    let page = await open(browser, url, {});
    const signIn = await probe(page, "Sign in");
    check("large Sign in is 48 px high", signIn?.height, 48);
    check("large Sign in spans the content width", [signIn?.left, signIn?.right], ([l, r]) => l === 24 && r === WINDOW.width - 24);
    check("title in the display face, 36 px", (await probe(page, "Settings"))?.fontSize, "36px");
    check("version line in the mono face", (await probe(page, "v0.4.101"))?.fontFamily, (f) => f.includes("Geist Mono"));
    check("version 24 px above the bottom", (await probe(page, "v0.4.101"))?.bottom, (b) => Math.abs(b - (WINDOW.height - 24)) <= 1);
    check("version drawn upper case", await page.getByTestId("version").evaluate((e) => getComputedStyle(e).textTransform), "uppercase");
    check("the page fills the window exactly", await page.evaluate(() => document.documentElement.scrollHeight), WINDOW.height);
    check("grain filter", await page.evaluate(() => document.querySelector("filter#settings-grain feTurbulence")?.getAttribute("type")), "fractalNoise");
    check("background deep plum", await page.locator(".settings-backdrop").evaluate((e) => getComputedStyle(e).backgroundColor), "rgb(22, 33, 58)");
    check("wordmark 20 px high", await page.getByRole("img", { name: "Orvane" }).evaluate((e) => e.getBoundingClientRect().height), 20);
    const quit = await probe(page, "Quit Orvane");
    const version = await probe(page, "v0.4.101");
    check("Quit Orvane on the version's line, at the content's right edge",
      [Math.abs((quit.top + quit.bottom) / 2 - (version.top + version.bottom) / 2), quit.right],
      ([offset, right]) => offset <= 1 && Math.abs(right - (WINDOW.width - 24)) <= 0.5);
    check("a Panels switch for each of the tray's panels", await page.locator(".panels-section [role=switch]").count(), 11);
    check("no tray notice where a tray shows the icon", await page.getByRole("status").count(), 0);
    await page.screenshot({ path: join(shots, "signed-out.png") });
    await page.locator(".panels-section").scrollIntoViewIfNeeded();
    await page.screenshot({ path: join(shots, "panels.png") });

    // Waiting for the browser, with the paste field (no loopback port).
    await page.getByRole("button", { name: "Sign in" }).click();
    await page.getByText("Complete sign-in in your browser").waitFor();
    const field = page.getByRole("textbox", { name: "Sign-in link" });
    check("paste field 52 px high", await field.evaluate((e) => e.getBoundingClientRect().height), 52);
    check("paste Sign in disabled while empty", await page.getByRole("button", { name: "Sign in" }).isDisabled(), true);
    await page.screenshot({ path: join(shots, "waiting-with-paste.png") });

    // The pasted text is not a sign-in link.
    await field.fill("hello");
    await field.press("Enter");
    await page.getByRole("alert").waitFor();
    const square = await page.locator(".error-square").evaluate((e) => [e.getBoundingClientRect().width, getComputedStyle(e).backgroundColor]);
    check("error square 6 px rust", square.join(), "6,rgb(184, 49, 0)");
    check("the field keeps the text", await field.inputValue(), "hello");
    check("the message as written", await page.getByRole("alert").textContent(), "That doesn't look like the sign-in link. Use the \u201cCopy link\u201d button on the browser page.");
    check("the content scrolls when it outgrows the window", await page.locator(".settings-content").evaluate((e) => e.scrollHeight > e.clientHeight), true);
    await page.locator(".settings-content").evaluate((e) => (e.scrollTop = e.scrollHeight));
    await page.screenshot({ path: join(shots, "error.png") });
    await page.close();

    // Signed in with a long e-mail, start at login on, an update available.
    page = await open(browser, url, { email: "a.rider.with.a.very.long.address@cycling-club.example.com", autostart: true, update: true });
    await page.getByRole("button", { name: "Update and restart" }).waitFor();
    const email = await probe(page, "a.rider.with.a.very.long.address@cycling-club.example.com");
    const signOut = await probe(page, "Sign out");
    check("long e-mail is cut", email && email.scrollWidth > email.clientWidth, true);
    check("long e-mail on one line", email && email.height < 2 * parseFloat(email.fontSize), true);
    check("Sign out fully inside its row", signOut?.right, (r) => r <= WINDOW.width - 24 - 18 + 0.5);
    check("Sign out not squeezed", await page.getByRole("button", { name: "Sign out" }).evaluate((e) => e.scrollWidth <= e.clientWidth), true);
    // The knob slides and changes colour when the stored setting arrives: read it once it has settled.
    const knob = await page.getByRole("switch", { name: /Start Orvane HUD/ }).locator(".switch-knob").evaluate(async (e) => {
      await Promise.all(e.getAnimations().map((a) => a.finished.catch(() => {})));
      return [e.offsetLeft, getComputedStyle(e).backgroundColor];
    });
    check("switch knob on the right in paper", knob.join(), "21,rgb(242, 241, 245)");
    const update = await probe(page, "Update and restart");
    check("update button above the version", update && update.bottom <= (await probe(page, "v0.4.101")).top - 24 + 0.5, true);
    await page.screenshot({ path: join(shots, "signed-in-with-update.png") });
    // The rider's own ways, further down: units, interval cues, the HUD's shortcut.
    await page.getByText("Show or hide the HUD").scrollIntoViewIfNeeded();
    check("units offered", await page.getByRole("radio", { name: "Imperial" }).count(), 1);
    check("sounds off at first", await page.getByRole("switch", { name: "Sounds" }).getAttribute("aria-checked"), "false");
    check("the shortcut held", await page.getByText("Ctrl+Alt+H").count(), 1);
    await page.screenshot({ path: join(shots, "rider-choices.png") });
    await page.close();

    // The HUD in a browser, for this computer and other devices: the links, the QR code, New link.
    page = await open(browser, url, { email: "rider@example.com", browserSource: BROWSER_SOURCE_LAN });
    const lanLink = page.getByRole("textbox", { name: "Other devices link" });
    await lanLink.waitFor();
    check("the link for other devices carries the token", await lanLink.inputValue(), "http://192.168.1.23:8740/overlay?token=q7Vd0_5ZQm-3yJ8c1xKf2A");
    const qr = page.getByRole("img", { name: "QR code of the link for other devices" });
    await qr.scrollIntoViewIfNeeded();
    const qrBox = await qr.boundingBox();
    check("the QR code is 132 px square, inside the window", [qrBox?.width, qrBox?.height, qrBox && qrBox.x + qrBox.width <= WINDOW.width - 24],
      ([w, h, inside]) => w === 132 && h === 132 && inside);
    const rows = await page.locator(".streaming-section .settings-row").evaluateAll((rows) =>
      rows.map((r) => r.scrollWidth <= r.clientWidth && r.getBoundingClientRect().right <= innerWidth - 24 + 0.5));
    check("every Streaming row fits the window", rows.every(Boolean) && rows.length >= 6, true);
    await page.screenshot({ path: join(shots, "streaming.png"), fullPage: true });
    await page.locator(".settings-content").evaluate((e) => (e.scrollTop = e.scrollHeight));
    await page.screenshot({ path: join(shots, "streaming-links.png") });
    await page.close();
  });
  finish(`all checks passed; screenshots in ${shots}`);
}

await main();
