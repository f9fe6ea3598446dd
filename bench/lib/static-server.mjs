// Serves a built UI on loopback: web/dist with a stand-in bridge and the benchmark pages
// (/bench/NAME a page of bench/pages), or a build as the host's development server would.
// Any other path without a file gives the UI's index.html (/settings, /hud).
import { createServer } from "node:http";
import { readFileSync, existsSync } from "node:fs";
import { extname, join, normalize } from "node:path";

const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".svg": "image/svg+xml",
  ".woff2": "font/woff2", ".json": "application/json" };

function serve(folder, index, pages, port) {
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, "http://x").pathname));
    const file = pages && path.startsWith("/bench/") ? join(pages, path.slice(7)) : join(folder, path);
    if (path !== "/" && !path.endsWith("/") && existsSync(file) && !path.startsWith("/..")) {
      response.writeHead(200, { "Content-Type": types[extname(file)] ?? "application/octet-stream" });
      return response.end(readFileSync(file));
    }
    response.writeHead(200, { "Content-Type": "text/html" });
    response.end(index);
  });
  return new Promise((resolve) => server.listen(port, "127.0.0.1", () =>
    resolve({ url: `http://127.0.0.1:${server.address().port}`, close: () => server.close() })));
}

export function serveUi(root) {
  const dist = join(root, "web/dist");
  const pages = join(root, "bench/pages");
  const stub = `<script>${readFileSync(join(pages, "stub-bridge.js"), "utf8")}</script>`;
  const index = readFileSync(join(dist, "index.html"), "utf8").replace("<head>", `<head>${stub}`);
  return serve(dist, index, pages, 0);
}

/**
 * A built UI where a host built to load it from its development server looks: 127.0.0.1:1420;
 * `head` is put at the start of the page's head (a benchmark's word to the page).
 */
export function serveAsDevServer(folder, head = "") {
  return serve(folder, readFileSync(join(folder, "index.html"), "utf8").replace("<head>", `<head>${head}`), null, 1420);
}
