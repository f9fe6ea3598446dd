// The self-updating form end to end: `make release`'s script builds two releases with a
// throwaway key (the program carries its public key), the older one is unpacked into a private
// folder and started, a release server publishes the newer one exactly as the script wrote it
// (feed, archive and minisign signature), and "Update and restart" brings up the newer program.
// The same release unpacked beside a rider's own files is refused and every file survives.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { createHash } from "node:crypto";
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, statSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { artifacts, launch, privateDesktop, root, stop, stopAll } from "./harness.mjs";
import { paintedSettingsWindow, updateButtonBox } from "./settings-window.mjs";
import { trayStates } from "./tray.mjs";
import { clickAt, screenshot, waitFor, windowInfo } from "./x11.mjs";

const APP_ID = "app.orvane.desktop";
const work = mkdtempSync(join(tmpdir(), "orvane-release-"));
const desktop = privateDesktop();
const requests = [];
let server, baseUrl, app;

const sha256 = (file) => createHash("sha256").update(readFileSync(file)).digest("hex");
const currentVersion = () =>
  readFileSync(join(root, "build/CMakeCache.txt"), "utf8").match(/^ORVANE_VERSION:STRING=(.*)$/m)?.[1] ?? "0.4.101";
const newer = (version) => version.replace(/(\d+)$/, (patch) => String(Number(patch) + 1));

/** Every file below `folder` (relative path → SHA-256), hidden ones included. */
function filesBelow(folder) {
  const found = {};
  for (const entry of readdirSync(folder, { withFileTypes: true, recursive: true })) {
    const path = join(entry.parentPath ?? entry.path, entry.name);
    found[path.slice(folder.length + 1)] = entry.isFile() ? sha256(path) : "folder";
  }
  return found;
}

/** Runs the release script for `version` into `folder` under a tight umask; resolves with its archive's path. */
function release(version, folder) {
  // Loopback origins named explicitly: a release build refuses to guess its service.
  execFileSync("bash", ["-c", 'umask 077 && exec bash "$0" "$@"', join(root, "scripts/release.sh"), folder], {
    env: {
      ...process.env,
      API_BASE_URL: baseUrl,
      WEB_BASE_URL: baseUrl,
      RELEASE_KEY: join(work, "release.key"),
      RELEASE_VERSION: version,
      RELEASE_URL: `${baseUrl}/downloads`,
      RELEASE_BUILD: join(root, "build-release-e2e"),
    },
    stdio: ["ignore", "ignore", "inherit"],
  });
  return join(folder, readdirSync(folder).find((name) => name.endsWith(".tar.gz")));
}

/** The pid of the process that holds the application's name on the session bus, or null. */
function appPid() {
  try {
    const out = execFileSync("gdbus", ["call", "--session", "--dest", "org.freedesktop.DBus", "--object-path", "/",
      "--method", "org.freedesktop.DBus.GetConnectionUnixProcessID", APP_ID], { encoding: "utf8", stdio: "pipe" });
    return Number(out.match(/uint32 (\d+)/)[1]);
  } catch {
    return null;
  }
}

before(async () => {
  // The release server: the newer release's feed and archive, as published files.
  server = createServer((request, response) => {
    requests.push(request.url);
    const name = request.url === "/desktop/releases/latest.json" ? "latest.json" : request.url.replace(/^\/downloads\//, "");
    try {
      response.end(readFileSync(join(work, "new", name.replaceAll("/", ""))));
    } catch {
      response.statusCode = 404;
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  baseUrl = `http://127.0.0.1:${server.address().port}`;
  execFileSync("minisign", ["-G", "-W", "-p", join(work, "release.pub"), "-s", join(work, "release.key")], { stdio: "ignore" });
});

after(async () => {
  await stopAll();
  server?.close();
  await desktop.remove();
  execFileSync("rm", ["-rf", work]);
});

test("a release build refuses to start without the service's origins, or with plain HTTP elsewhere", () => {
  for (const origins of [{}, { API_BASE_URL: baseUrl }, { API_BASE_URL: "http://api.example", WEB_BASE_URL: baseUrl }]) {
    const env = { ...process.env, RELEASE_KEY: join(work, "release.key") };
    delete env.API_BASE_URL;
    delete env.WEB_BASE_URL;
    Object.assign(env, origins);
    for (const script of ["release.sh", "package.sh"]) {
      const run = spawnSync("bash", [join(root, "scripts", script), join(work, "refused")], { env, encoding: "utf8" });
      assert.equal(run.status, 2, `${script} ${JSON.stringify(origins)}: ${run.stderr}`);
      assert.match(run.stderr, /name the service|must be an HTTPS origin/);
    }
  }
});

// The first run builds the release program from scratch, which takes minutes on two cores.
test("an installed release updates itself to the newer signed release and restarts into it", { timeout: 40 * 60000 }, async () => {
  const version = currentVersion();
  const oldArchive = release(version, join(work, "old"));
  const newArchive = release(newer(version), join(work, "new"));
  const feed = JSON.parse(readFileSync(join(work, "new", "latest.json"), "utf8"));
  assert.equal(feed.version, newer(version));

  // The archive as the updater takes it: one top-level folder holding the executable and the
  // manifest of everything else, each with a fixed mode whatever the umask of the build.
  const listing = execFileSync("tar", ["-tvzf", newArchive], { encoding: "utf8" }).trim().split("\n")
    .map((line) => { const fields = line.split(/\s+/); return `${fields[0]} ${fields.at(-1)}`; });
  assert.deepEqual(listing, ["drwxr-xr-x Orvane/", "-rw-r--r-- Orvane/.orvane-manifest", "-rwxr-xr-x Orvane/orvane"]);
  assert.equal(execFileSync("tar", ["-xzOf", newArchive, "Orvane/.orvane-manifest"], { encoding: "utf8" }), "orvane\n");
  for (const name of readdirSync(join(work, "new")))
    assert.equal(statSync(join(work, "new", name)).mode & 0o7777, 0o644, name);
  const apps = join(work, "apps");
  mkdirSync(join(work, "unpacked-new"), { recursive: true });
  mkdirSync(apps);
  execFileSync("tar", ["-xzf", oldArchive, "-C", apps]);
  execFileSync("tar", ["-xzf", newArchive, "-C", join(work, "unpacked-new")]);
  const installed = join(apps, "Orvane/orvane");
  const newHash = sha256(join(work, "unpacked-new/Orvane/orvane"));
  assert.notEqual(sha256(installed), newHash, "the two releases are different programs");

  // The release unpacked beside a rider's own files: offered, refused, nothing touched.
  const shared = join(work, "Applications");
  mkdirSync(join(shared, "Photos"), { recursive: true });
  writeFileSync(join(shared, "notes.txt"), "the rider's notes\n");
  writeFileSync(join(shared, "Photos/ride.jpg"), "not really a picture\n");
  execFileSync("tar", ["-xzf", oldArchive, "-C", shared, "--strip-components=1"]);
  const sharedBefore = filesBelow(shared);
  // Started without ORVANE_API_BASE_URL: the release asks the service it was built for.
  const besideEnv = { ...desktop.env };
  delete besideEnv.ORVANE_API_BASE_URL;
  delete besideEnv.ORVANE_WEB_BASE_URL;
  const beside = launch(join(shared, "orvane"), [], besideEnv, "orvane (beside files)");
  try {
    const id = await paintedSettingsWindow();
    const { x, y, width, height } = windowInfo(id);
    const picture = join(artifacts, "release-update-refused.png");
    const button = await waitFor('"Update and restart"', () => {
      screenshot(picture);
      return updateButtonBox(picture, { x, y, width, height });
    }, 60000, 500);
    clickAt(button.x + button.width / 2, button.y + button.height / 2);
    await waitFor("the refusal", () => /Orvane can only update itself in a folder of its own/.test(beside.log), 60000, 500);
    await waitFor("the refusal drawn", () => {
      screenshot(picture);
      return updateButtonBox(picture, { x, y, width, height }) === null;
    }, 30000, 500);
    assert.deepEqual(filesBelow(shared), sharedBefore, "every file survives");
    assert.ok(!requests.some((url) => url.startsWith("/downloads/")), "nothing was downloaded");
  } catch (error) {
    error.message += `\n--- the application wrote:\n${beside.log.slice(-4000)}`;
    throw error;
  } finally {
    await stop(beside);
  }

  app = launch(installed, [], { ...desktop.env, ORVANE_API_BASE_URL: baseUrl, ORVANE_WEB_BASE_URL: baseUrl }, "orvane (installed)");
  try {
    const id = await paintedSettingsWindow();
    const { x, y, width, height } = windowInfo(id);
    const picture = join(artifacts, "release-update-offered.png");
    const button = await waitFor('"Update and restart"', () => {
      screenshot(picture);
      return updateButtonBox(picture, { x, y, width, height });
    }, 60000, 500);
    const pid = appPid();
    clickAt(button.x + button.width / 2, button.y + button.height / 2);

    // The same process (a relaunch re-executes it) now runs the newer program from the folder.
    await waitFor("the newer program running", () => {
      try {
        return appPid() === pid && sha256(`/proc/${pid}/exe`) === newHash;
      } catch {
        return false;
      }
    }, 120000, 500);
    assert.equal(sha256(installed), newHash, "the installation folder holds the newer release");
    assert.ok(requests.some((url) => url === `/downloads/${newArchive.split("/").pop()}`), "the archive was downloaded");
    await waitFor("the relaunched program's tray", () => {
      try {
        return trayStates().power !== undefined;
      } catch {
        return false;
      }
    }, 60000, 500);
    // The previous version waited beside it until the new one started, which then removed it.
    await waitFor("the previous version removed", () => readdirSync(apps).join() === "Orvane", 60000, 500);
  } catch (error) {
    error.message += `\n--- the application wrote:\n${app.log.slice(-4000)}`;
    throw error;
  }
});
