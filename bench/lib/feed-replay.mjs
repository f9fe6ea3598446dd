// The HUD in a browser, recorded once from a riding Orvane and played back: `recordFeed` keeps the
// bytes of its live feed (/feed, Server-Sent Events) with the time each arrived, and the page's
// own headers; `serveReplay` serves the built page (web/dist, the bundle Orvane embeds) on
// loopback with the same headers and plays the recording to each viewer that opens the feed, from
// its own start, so that every engine sees the same ride at the same pace.
import { existsSync, readFileSync } from "node:fs";
import { createServer, request } from "node:http";
import { extname, join, normalize } from "node:path";

/** Connects to `port`'s /feed and records it for `seconds`: { chunks: [{ atMs, text }], pageHeaders }. */
export async function recordFeed(port, seconds) {
  const pageHeaders = await new Promise((resolve, reject) => {
    const req = request({ host: "127.0.0.1", port, path: "/overlay", method: "HEAD" }, (res) => {
      res.resume();
      resolve({ "content-security-policy": res.headers["content-security-policy"] ?? "" });
    });
    req.on("error", reject);
    req.end();
  });
  const chunks = await new Promise((resolve, reject) => {
    const kept = [];
    let start = 0;
    const req = request({ host: "127.0.0.1", port, path: "/feed" }, (res) => {
      if (res.statusCode !== 200) return reject(new Error(`the feed answered ${res.statusCode}`));
      start = performance.now();
      res.setEncoding("utf8");
      res.on("data", (text) => kept.push({ atMs: performance.now() - start, text }));
      setTimeout(() => {
        req.destroy();
        resolve(kept);
      }, seconds * 1000);
    });
    req.on("error", (error) => (kept.length ? resolve(kept) : reject(error)));
    req.end();
  });
  if (!chunks.some((c) => c.text.includes("event: ride-data"))) throw new Error("the recorded feed carries no ride data");
  return { chunks, pageHeaders };
}

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".svg": "image/svg+xml",
  ".woff2": "font/woff2" };

/**
 * Serves `dist` and plays `recording` on /feed. Resolves with { url, feedsOpened, close }, where
 * `feedsOpened` lists the monotonic time (ms, CLOCK_MONOTONIC) at which each viewer's feed began.
 */
export function serveReplay(dist, recording) {
  const index = readFileSync(join(dist, "index.html"));
  const feedsOpened = [];
  const timers = new Set();
  const sockets = new Set();
  const server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, "http://x").pathname));
    const headers = { ...recording.pageHeaders, "cache-control": "no-store" };
    if (path === "/feed") {
      res.writeHead(200, { ...headers, "content-type": "text/event-stream; charset=utf-8" });
      feedsOpened.push(Number(process.hrtime.bigint()) / 1e6);
      const mine = recording.chunks.map(({ atMs, text }) => {
        const timer = setTimeout(() => {
          timers.delete(timer);
          res.write(text);
        }, atMs);
        timers.add(timer);
        return timer;
      });
      res.on("close", () => mine.forEach((timer) => (clearTimeout(timer), timers.delete(timer))));
      return; // held open past the recording's end, as a quiet feed would be
    }
    const file = join(dist, path);
    if (path.startsWith("/assets/") && file.startsWith(dist) && existsSync(file)) {
      res.writeHead(200, { ...headers, "content-type": TYPES[extname(file)] ?? "application/octet-stream" });
      return res.end(readFileSync(file));
    }
    if (path === "/overlay" || path.startsWith("/overlay/")) {
      res.writeHead(200, { ...headers, "content-type": "text/html" });
      return res.end(index);
    }
    res.writeHead(404, { "content-type": "text/plain" });
    res.end("Nothing is served at this address.\n");
  });
  server.on("connection", (socket) => {
    sockets.add(socket);
    socket.on("close", () => sockets.delete(socket));
  });
  return new Promise((resolve) =>
    server.listen(0, "127.0.0.1", () =>
      resolve({
        url: `http://127.0.0.1:${server.address().port}`,
        feedsOpened,
        close: () => {
          for (const timer of timers) clearTimeout(timer);
          for (const socket of sockets) socket.destroy();
          server.close();
        },
      }),
    ),
  );
}
