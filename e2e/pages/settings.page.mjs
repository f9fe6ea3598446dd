// Page test of the settings window in headless Chromium: loads the built page at /settings in a
// 440 × 680 window with a stand-in host, walks it through its states, checks the layout against
// the design and saves a screenshot of each state.
//
//   node e2e/pages/settings.page.mjs [screenshot folder]    (default: artifacts/settings)
//
import { mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import { root, buildPage, launchChromium, serve } from "./pageServer.mjs";

const shots = resolve(process.argv[2] ?? join(root, "artifacts", "settings"));
const WINDOW = { width: 440, height: 680 };


/**
 * The host bridge as the settings page sees it, set up for one scene: a stored session or none,
 * a loopback port or none, an update or none, and the service's few answers.
 */
function fakeHost(scene) {
  // As the host: a command without a handler is refused, and said on the console for the test.
  const unknownCommand = (cmd) => {
    console.error(`[fake host] unknown command ${cmd}`);
    return `unknown command \`${cmd}\``;
  };
  const files = { "auth.json": scene.email ? { accessToken: "a.e30.s", refreshToken: "r", email: scene.email } : {} };
  const listeners = {};
  const service = {
    "/api/v1/auth/google": { url: "https://accounts.example/auth" },
    "/api/v1/ride-stream": { active: false },
    "/api/v1/me": { email: scene.email ?? "rider@example.com" },
  };
  const commands = {
    "plugin:store|load": () => null,
    "plugin:store|save": () => null,
    "plugin:store|get": (a) => files[a.name]?.[a.key] ?? null,
    "plugin:store|set": (a) => void ((files[a.name] ??= {})[a.key] = a.value),
    "plugin:store|delete": (a) => delete files[a.name]?.[a.key],
    "plugin:opener|open_url": () => null,
    "plugin:app|version": () => "0.4.101",
    "plugin:app|service_urls": () => ({ apiBaseUrl: "https://api.orvane.test", webBaseUrl: "https://orvane.test" }),
    "plugin:autostart|is_enabled": () => scene.autostart ?? false,
    "plugin:updater|check": () => {
      if (scene.update === "fails") throw "update endpoint did not respond with a successful status code";
      return scene.update ? { version: "0.5.0", currentVersion: "0.4.101" } : null;
    },
    hud_display: () => ({ chosen: "", displays: ["eDP-1", "LG TV"] }),
    choose_hud_display: (a) => ({ chosen: a.name, displays: ["eDP-1", "LG TV"] }),
    start_poll_timer: () => null,
    stop_poll_timer: () => null,
    start_oauth_loopback: () => {
      if (!scene.port) throw "address in use";
      return scene.port;
    },
    "plugin:http|fetch": (a) => {
      const body = service[new URL(a.url).pathname] ?? null;
      return { status: 200, ok: true, body, text: body === null ? "" : JSON.stringify(body) };
    },
  };
  window.__ORVANE__ = {
    label: "settings",
    async invoke(cmd, args) {
      if (!commands[cmd]) throw unknownCommand(cmd);
      return commands[cmd](args ?? {});
    },
    listen(event, handler) {
      (listeners[event] ??= new Set()).add(handler);
      return () => listeners[event].delete(handler);
    },
  };
}

const failures = [];
function check(name, actual, expected) {
  const ok = typeof expected === "function" ? expected(actual) : actual === expected;
  if (!ok) failures.push(`${name}: got ${JSON.stringify(actual)}, expected ${typeof expected === "function" ? "a match" : JSON.stringify(expected)}`);
}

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
  page.on("pageerror", (e) => failures.push(`page error: ${e.message}`));
  page.on("console", (m) => m.text().startsWith("[fake host]") && failures.push(m.text()));
  await page.addInitScript(fakeHost, scene);
  await page.goto(url);
  await page.waitForSelector('[data-view="settings"]');
  await page.evaluate(() => document.fonts.ready);
  await page.waitForFunction(() => document.querySelector('[data-testid="version"]')?.textContent === "v0.4.101");
  return page;
}

async function main() {
  const { dist, cleanup } = buildPage("settings");
  const server = await serve(dist);
  const url = `http://127.0.0.1:${server.address().port}/settings`;
  const browser = await launchChromium();
  try {
    mkdirSync(shots, { recursive: true });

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
    await page.screenshot({ path: join(shots, "signed-out.png") });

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
    const knob = await page.locator(".switch-knob").evaluate(async (e) => {
      await Promise.all(e.getAnimations().map((a) => a.finished.catch(() => {})));
      return [e.offsetLeft, getComputedStyle(e).backgroundColor];
    });
    check("switch knob on the right in paper", knob.join(), "21,rgb(242, 241, 245)");
    const update = await probe(page, "Update and restart");
    check("update button above the version", update && update.bottom <= (await probe(page, "v0.4.101")).top - 24 + 0.5, true);
    await page.screenshot({ path: join(shots, "signed-in-with-update.png") });
    await page.close();
  } finally {
    await browser.close();
    server.close();
    cleanup();
  }
  if (failures.length) {
    console.error(`[settings page] ${failures.length} check(s) failed:\n  ${failures.join("\n  ")}`);
    process.exit(1);
  }
  console.log(`[settings page] all checks passed; screenshots in ${shots}`);
}

await main();
