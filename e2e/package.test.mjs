// The Debian package as a rider gets it: built by `make package`'s script from the built program,
// installed on this machine with dpkg (as root), started from /usr/bin, and removed again.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { artifacts, launch, removeTree, root, stopAll } from "./harness.mjs";
import { paintedSettingsWindow, updateButtonBox } from "./settings-window.mjs";
import { trayStates } from "./tray.mjs";
import { screenshot, waitFor, windowInfo } from "./x11.mjs";

const APP_ID = "app.orvane.desktop";
const installedBefore = spawnSync("dpkg-query", ["-W", "orvane"]).status === 0;
const skip = process.getuid() !== 0 ? "installing a package needs root"
  : installedBefore ? "a package named orvane is installed already; left alone" : false;

const work = mkdtempSync(join(tmpdir(), "orvane-package-"));
const requests = [];
let deb, server, installed = false;

before(async () => {
  if (skip) return;
  // Loopback origins named explicitly, as a release build requires; a tight umask changes no mode.
  deb = execFileSync("bash", ["-c", 'umask 077 && exec bash "$0" "$@"', join(root, "scripts/package.sh"), join(work, "out")], {
    encoding: "utf8",
    env: { ...process.env, API_BASE_URL: "http://127.0.0.1:8787", WEB_BASE_URL: "http://127.0.0.1:8787" },
  }).trim();
  // A release server that would offer a newer version to anything that asked.
  server = createServer((request, response) => {
    requests.push(request.url);
    response.setHeader("content-type", "application/json");
    response.end(JSON.stringify({ version: "99.0.0", url: "http://127.0.0.1:1/none.tar.gz", signature: "none" }));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
});

after(async () => {
  await stopAll();
  server?.close();
  if (installed) execFileSync("dpkg", ["-r", "orvane"], { stdio: "ignore" });
  removeTree(work);
});

test("the package holds the program, its desktop entry, icons and metainfo, and declares its libraries", { skip }, () => {
  const files = execFileSync("dpkg-deb", ["-c", deb], { encoding: "utf8" });
  for (const path of [
    "./usr/bin/orvane", `./usr/share/applications/${APP_ID}.desktop`, `./usr/share/metainfo/${APP_ID}.metainfo.xml`,
    "./usr/share/icons/hicolor/scalable/apps/orvane.svg", "./usr/share/icons/hicolor/128x128/apps/orvane.png",
  ])
    assert.match(files, new RegExp(` ${path.replaceAll(".", "\\.")}\\n`), path);
  // Fixed modes: folders and the program 0755, everything else 0644, whatever the umask.
  for (const line of files.trim().split("\n")) {
    const [mode, , , , , path] = line.split(/\s+/);
    const expected = path.endsWith("/") ? "drwxr-xr-x" : path === "./usr/bin/orvane" ? "-rwxr-xr-x" : "-rw-r--r--";
    assert.equal(mode, expected, path);
  }
  assert.equal(statSync(deb).mode & 0o7777, 0o644);
  const depends = execFileSync("dpkg-deb", ["-f", deb, "Depends"], { encoding: "utf8" });
  for (const library of ["libgtk-3-0", "libwebkit2gtk-4.1-0", "libayatana-appindicator3-1", "libsodium23", "libsecret-1-0",
    "bubblewrap", "xdg-dbus-proxy"])
    assert.match(depends, new RegExp(`\\b${library}\\b`), library);
});

test("installed, it is the orvane:// handler, its metainfo validates, and it starts from /usr/bin", { skip, timeout: 600000 }, async () => {
  installed = true; // removed afterwards even when dpkg leaves it half-installed
  execFileSync("dpkg", ["-i", deb], { stdio: ["ignore", "ignore", "inherit"] });
  execFileSync("appstreamcli", ["validate", "--no-net", `/usr/share/metainfo/${APP_ID}.metainfo.xml`], { stdio: "ignore" });

  const home = join(work, "home");
  mkdirSync(home);
  const env = {
    ...process.env, HOME: home, XDG_DATA_HOME: join(home, "data"), XDG_CONFIG_HOME: join(home, "config"),
    XDG_CACHE_HOME: join(home, "cache"), ORVANE_API_BASE_URL: `http://127.0.0.1:${server.address().port}`,
  };
  assert.match(execFileSync("gio", ["mime", "x-scheme-handler/orvane"], { env, encoding: "utf8" }), new RegExp(`${APP_ID}\\.desktop`));

  const app = launch("/usr/bin/orvane", [], env, "orvane (package)");
  try {
    const id = await paintedSettingsWindow();
    await waitFor("the tray", () => {
      try {
        return trayStates(env).power === true;
      } catch {
        return false;
      }
    }, 30000, 250);
    // A system installation's updater leaves updates to the package manager and offers none.
    await waitFor("the updater's word on the package manager", () => /updates come from the package manager/.test(app.log), 30000);
    const picture = join(artifacts, "package-settings.png");
    screenshot(picture);
    assert.equal(updateButtonBox(picture, windowInfo(id)), null, "no update button");
    assert.deepEqual(requests, [], "the release feed was not asked");
  } catch (error) {
    error.message += `\n--- the application wrote:\n${app.log.slice(-4000)}`;
    throw error;
  }
});
