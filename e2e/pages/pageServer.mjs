// What the page tests share: the built page served on loopback and Debian's Chromium to load it.
//
// ORVANE_DIST may name an existing build of web/; otherwise the page is built into a temp folder.
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createServer } from "node:http";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { extname, join, normalize, resolve } from "node:path";
import { fileURLToPath } from "node:url";

export const root = resolve(fileURLToPath(new URL("../..", import.meta.url)));
export const web = join(root, "web");
const { chromium } = createRequire(join(web, "package.json"))("playwright-core");

/** Debian's Chromium, headless, kept off the network and the machine's profile. */
export function launchChromium() {
  return chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: ["--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync"],
  });
}

/** The page's build: ORVANE_DIST when given, else a fresh build in a temp folder. */
export function buildPage(prefix) {
  if (process.env.ORVANE_DIST) return { dist: resolve(process.env.ORVANE_DIST), cleanup() {} };
  const dist = mkdtempSync(join(tmpdir(), `orvane-${prefix}-`));
  execFileSync("npx", ["vite", "build", "--logLevel", "error", "--outDir", dist, "--emptyOutDir"], {
    cwd: web,
    stdio: "inherit",
  });
  return { dist, cleanup: () => rmSync(dist, { recursive: true, force: true }) };
}

const TYPES = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".css": "text/css",
  ".woff2": "font/woff2",
  ".svg": "image/svg+xml",
};

/** Serves the build on loopback; every path without a file gets the page (as /hud does). */
export function serve(dist) {
  const server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, "http://x").pathname)).replace(/^(\.\.[/\\])+/, "");
    let file = join(dist, path);
    if (!file.startsWith(dist) || !existsSync(file) || path.endsWith("/") || !extname(file)) file = join(dist, "index.html");
    res.writeHead(200, { "content-type": TYPES[extname(file)] ?? "application/octet-stream" });
    res.end(readFileSync(file));
  });
  return new Promise((ok) => server.listen(0, "127.0.0.1", () => ok(server)));
}

/**
 * Builds (or takes) the page, serves it and launches Chromium for `run(browser, origin)`; closes
 * all three once it ends, however it ends.
 */
export async function withServedPage(prefix, run) {
  const { dist, cleanup } = buildPage(prefix);
  const server = await serve(dist);
  try {
    const browser = await launchChromium();
    try {
      await run(browser, `http://127.0.0.1:${server.address().port}`);
    } finally {
      await browser.close();
    }
  } finally {
    server.close();
    cleanup();
  }
}
