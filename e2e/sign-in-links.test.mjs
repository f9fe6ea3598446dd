// What a sign-in takes and what it asks about, with the real application, the simulator and the
// browser stand-in: a service that does not send the sign-in's state back still signs in through
// the loopback receiver; an application started by a sign-in link (the desktop entry's
// "orvane %u") shows no token in its process list, and signs in once the rider says so; a link
// no sign-in waits for (any web page can open one) changes nothing until the rider answers.
import { after, before } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { artifacts, privateDesktop, secondLaunch, startApp, startSimulator, stepsInOrder, stop, stopAll } from "./harness.mjs";
import { answerSignInQuestion, paintedSettingsWindow, pressSignIn, signInQuestion } from "./settings-window.mjs";
import { authLink, holdsSession } from "./sign-in.mjs";
import { simControl } from "./sim.mjs";
import { screenshot, sleep, waitFor } from "./x11.mjs";

const shots = join(artifacts, "sign-in-links");
mkdirSync(shots, { recursive: true });
const desktop = privateDesktop();
const authFile = join(desktop.dataFolder, "auth.json");
let sim, control, app;

const step = stepsInOrder((error) => {
  screenshot(join(shots, "failure.png"));
  error.message += `\n--- the application wrote:\n${app?.log.slice(-4000) ?? ""}\n--- the browser stand-in visited:\n${desktop.browserLog()}`;
});

/** The session stored in auth.json (the private desktop has no keyring: the file holds the tokens). */
const stored = () => JSON.parse(readFileSync(authFile, "utf8"));

before(async () => {
  sim = await startSimulator(["--start-after", "never", "--sign-in-state", "drop"], desktop.env);
  control = simControl(sim.baseUrl);
  Object.assign(desktop.env, { ORVANE_API_BASE_URL: sim.baseUrl, ORVANE_WEB_BASE_URL: sim.baseUrl });
});

after(async () => {
  await stopAll();
  await desktop.remove();
});

step("a service that does not send the state back still signs in by the loopback receiver", async () => {
  app = startApp(desktop.env);
  await pressSignIn(join(shots, "1-signed-out.png"));
  await waitFor("the browser stand-in to reach the receiver", () =>
    /^200 http:\/\/127\.0\.0\.1:\d+\/$/m.test(desktop.browserLog()), 30000);
  await waitFor("the session to be stored", () => existsSync(authFile) && stored().refreshToken, 20000);
  assert.equal(stored().email, "rider@orvane.test");
  await stop(app);
});

step("started by a sign-in link: no token in /proc/PID/cmdline, the sign-in waits for the rider's word", async () => {
  const before = stored();
  const session = await control.mintSession({ ttlSeconds: 900, email: "second@orvane.test" });
  const link = authLink(session);
  app = startApp(desktop.env, [link]);
  await paintedSettingsWindow();
  const cmdline = readFileSync(`/proc/${app.pid}/cmdline`, "latin1");
  for (const secret of [session.accessToken, session.refreshToken, "orvane://", "accessToken"])
    assert.ok(!cmdline.includes(secret), `the process list shows no "${secret.slice(0, 12)}…"`);

  await signInQuestion(join(shots, "2-question.png"));
  await sleep(1000);
  assert.equal(stored().refreshToken, before.refreshToken, "nothing is stored before the rider answers");
  await answerSignInQuestion(true, join(shots, "2-question.png"));
  await waitFor("the link's session to be stored", () => holdsSession(desktop.dataFolder, session), 20000);
  assert.equal(stored().email, "second@orvane.test");
});

step("a link no sign-in waits for is dropped when the rider answers Cancel", async () => {
  const before = stored();
  const forged = await control.mintSession({ ttlSeconds: 900, email: "intruder@orvane.test" });
  const second = await secondLaunch(desktop.env, [authLink(forged)]);
  assert.equal(second.code, 0);
  await answerSignInQuestion(false, join(shots, "3-question.png"));
  await sleep(2000);
  await assert.rejects(signInQuestion(join(shots, "3-after.png"), 1000), "the question is gone");
  assert.deepEqual(stored(), before, "the session is the rider's own");
});
