// Serves the built UI (web/dist) with a stand-in bridge, and the benchmark pages, on loopback:
// /settings and /hud give the UI's index.html, /bench/NAME a page of bench/pages.
import { createServer } from "node:http";
import { readFileSync, existsSync } from "node:fs";
import { extname, join, normalize } from "node:path";

const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".svg": "image/svg+xml",
  ".woff2": "font/woff2", ".json": "application/json" };

export async function serveUi(root) {
  const dist = join(root, "web/dist");
  const pages = join(root, "bench/pages");
  const stub = `<script>${readFileSync(join(pages, "stub-bridge.js"), "utf8")}</script>`;
  const index = readFileSync(join(dist, "index.html"), "utf8").replace("<head>", `<head>${stub}`);
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, "http://x").pathname));
    const file = path.startsWith("/bench/") ? join(pages, path.slice(7)) : join(dist, path);
    if (path !== "/" && !path.endsWith("/") && existsSync(file) && !path.startsWith("/..")) {
      response.writeHead(200, { "Content-Type": types[extname(file)] ?? "application/octet-stream" });
      return response.end(readFileSync(file));
    }
    response.writeHead(200, { "Content-Type": "text/html" });
    response.end(index);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { url: `http://127.0.0.1:${server.address().port}`, close: () => server.close() };
}
