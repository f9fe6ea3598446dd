// The page tests of e2e/pages in headless Chromium, against the page that `make build` built.
import { execFile } from "node:child_process";
import { existsSync } from "node:fs";
import { join, resolve } from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

const root = resolve(fileURLToPath(new URL("..", import.meta.url)));
const dist = join(root, "web", "dist");
const artifacts = process.env.ORVANE_ARTIFACTS ?? join(root, "artifacts");

for (const page of ["hud", "graph-route", "settings", "ride-looks", "hud-size", "arrange"]) {
  test(`the ${page} page draws as designed`, { skip: !existsSync(dist) && "web/dist is not built (make build)" }, async () => {
    await new Promise((done, fail) =>
      execFile(
        process.execPath,
        [join(root, "e2e", "pages", `${page}.page.mjs`), join(artifacts, page)],
        { env: { ...process.env, ORVANE_DIST: dist }, timeout: 180_000 },
        (error, stdout, stderr) =>
          error ? fail(new Error(`${page} page test failed:\n${stdout}${stderr}`)) : done(),
      ),
    );
  });
}
