// Interval cues as a rider hears them: the real application, with the desktop's sound server in
// the test's own session (PulseAudio, a null sink recorded through its monitor), rides a short
// workout from the simulator at real time. The tones' onsets in the recording must fall within
// 150 ms of the ride's own moments: 3, 2 and 1 s before the start count-down ends and before each
// interval change, and the change itself, also while the HUD is hidden. None sounds while no ride
// runs or with "Sounds" off; without a sound server the ride goes on, one log line says so.
import { before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { plainDesktop } from "./desktop.mjs";
import { artifacts, privateDesktop, root, secondLaunch, startApp, startSimulator, stepsInOrder, stop, stopAll, testBridgeBinary } from "./harness.mjs";
import { settingsWindow } from "./settings-window.mjs";
import { signInByLink } from "./sign-in.mjs";
import { simControl } from "./sim.mjs";
import { recordSink, runtimeFolder, startSoundServer, toneKind } from "./sound.mjs";
import { testBridgeCall, waitForTray } from "./tray.mjs";
import { colourCount, findWindows, screenshot, sleep, unmap, waitFor, waitForAsync, windowInfo } from "./x11.mjs";

const RIDE = join(root, "e2e/fixtures/cue-ride.json");
const TOLERANCE_MS = 150;
// The ride's moments, in seconds of its clock: the start count-down ends at 12, the intervals at 20 and 28.
const CHANGES = [12, 20, 28];
const expectedCues = (changes) =>
  changes.flatMap((at) => [
    { at: at - 3, kind: "count" }, { at: at - 2, kind: "count" }, { at: at - 1, kind: "count" }, { at, kind: "change" },
  ]);

const shots = join(artifacts, "cues");
const desktop = privateDesktop();
let sim, control, app, sound, recording;

const step = stepsInOrder((error) => {
  screenshot(join(shots, "failure.png"));
  error.message += `\n--- the application wrote:\n${app?.log.split("\n").filter((l) => !l.startsWith("[bridge]")).join("\n").slice(-4000) ?? ""}`;
});

const hudMapped = () => {
  const [id] = findWindows("Orvane HUD");
  return id !== undefined && windowInfo(id).mapState === "IsViewable";
};
const setSounds = (enabled) =>
  testBridgeCall({ window: "settings", cmd: "set_cue_sounds", args: { enabled, volume: 100 } }, desktop.env);

/** Starts a ride; resolves with the wall time at which its clock read 0. */
async function startRide() {
  await control.startRide();
  const asked = Date.now();
  const { ride } = await control.status();
  const answered = Date.now();
  return (asked + answered) / 2 - ride.clockSeconds * 1000;
}
const atRideSecond = (start, seconds) => sleep(Math.max(0, start + seconds * 1000 - Date.now()));

/** Each expected cue with the onset nearest it (ms, + late), and the onsets that match none. */
function match(tones, start, changes) {
  const expected = expectedCues(changes).map((cue) => {
    const at = start + cue.at * 1000;
    const nearest = tones.reduce((best, t) => (!best || Math.abs(t.atMs - at) < Math.abs(best.atMs - at) ? t : best), null);
    return { ...cue, offsetMs: nearest ? Math.round(nearest.atMs - at) : null, heard: nearest && toneKind(nearest) };
  });
  const stray = tones.filter((t) => !expectedCues(changes).some((c) => Math.abs(start + c.at * 1000 - t.atMs) <= TOLERANCE_MS));
  return { expected, stray };
}

before(async () => {
  mkdirSync(shots, { recursive: true });
  Object.assign(desktop.env, { XDG_RUNTIME_DIR: runtimeFolder(), ORVANE_TEST_BRIDGE: "1" });
  await plainDesktop(desktop.home, desktop.env);
  sound = await startSoundServer(desktop.env);
  recording = recordSink(desktop.env);
  sim = await startSimulator(["--scenario", RIDE, "--start-after", "never", "--time-factor", "1", "--access-ttl", "3600"],
    desktop.env);
  control = simControl(sim.baseUrl);
  Object.assign(desktop.env, { ORVANE_API_BASE_URL: sim.baseUrl, ORVANE_WEB_BASE_URL: sim.baseUrl, ORVANE_DEBUG_PAGES: "1" });
  app = startApp(desktop.env, [], testBridgeBinary);
});

after(async () => {
  await stopAll();
  await desktop.remove();
});

step("signs in and turns the sounds on; no tone sounds while no ride runs", async () => {
  const settings = await settingsWindow();
  await waitFor("the settings page to paint", () =>
    windowInfo(settings).mapState === "IsViewable" && colourCount(settings) > 16, 60000, 500);
  await signInByLink(await control.mintSession({ ttlSeconds: 3600 }), { env: desktop.env, dataFolder: desktop.dataFolder });
  unmap(settings);
  await waitForTray(desktop.env);
  const from = Date.now();
  setSounds(true);
  await sleep(6000);
  assert.deepEqual(recording.tones(from), [], "no tone without a ride");
  assert.ok(recording.recordedMs() > 5000, "the monitor is being recorded");
});

step("the volume sets the tones' level on the desktop's scale: half is about 18 dB down", async (t) => {
  const from = Date.now();
  for (const volume of [100, 50]) {
    testBridgeCall({ window: "settings", cmd: "set_cue_sounds", args: { enabled: true, volume, preview: true } }, desktop.env);
    await sleep(1200);
  }
  // The monitor holds what the sink renders, up to one 10 ms block ahead of its clock: a tone
  // played at once may read a few milliseconds before the call that asked for it.
  const tones = recording.tones(from - 50);
  assert.equal(tones.length, 2, `one tone each: ${JSON.stringify(recording.tones(from - 10000))} from ${from}`);
  const db = 20 * Math.log10(tones[1].peak / tones[0].peak);
  t.diagnostic(`peaks ${tones.map((x) => x.peak).join(" and ")}: ${db.toFixed(1)} dB`);
  assert.ok(db > -20 && db < -16, `50 % is ${db.toFixed(1)} dB from 100 %`);
  setSounds(true); // back to 100 % for the ride
});

step("a ride's count-down and interval changes sound on time, also once the HUD is hidden", async (t) => {
  const from = Date.now();
  const start = await startRide();
  await waitFor("the HUD to show for the ride", hudMapped, 20000, 100);
  // After the start count-down's cues, the rider hides the HUD from the command line.
  await atRideSecond(start, 14);
  const hide = await secondLaunch(desktop.env, ["--hide-hud"], testBridgeBinary);
  assert.equal(hide.code, 0, hide.log);
  await waitFor("the HUD to be hidden", () => !hudMapped(), 5000, 100);
  await atRideSecond(start, 29);
  assert.ok(!hudMapped(), "a new interval's count-down does not bring the HUD back");
  await control.stopRide();
  await sleep(500);
  const tones = recording.tones(from);
  const { expected, stray } = match(tones, start, CHANGES);
  const offsets = expected.map((c) => c.offsetMs);
  t.diagnostic(`onsets after the ride's moments (ms): ${offsets.join(", ")}`);
  writeFileSync(join(shots, "ride-1-onsets.json"), JSON.stringify({ start, tones, expected }, null, 1));
  for (const cue of expected) {
    assert.ok(cue.offsetMs !== null && Math.abs(cue.offsetMs) <= TOLERANCE_MS,
      `the ${cue.kind} tone of second ${cue.at} sounded ${cue.offsetMs} ms from its moment`);
    assert.equal(cue.heard, cue.kind, `second ${cue.at} sounded as a ${cue.kind} tone`);
  }
  assert.deepEqual(stray, [], "no other tone");
});

step("with Sounds off a ride sounds nothing", async () => {
  await waitForAsync("the first ride to end", async () => (await control.status()).ride.state !== "started", 60000);
  await waitFor("the HUD to be gone", () => !hudMapped(), 20000, 100);
  setSounds(false);
  await sleep(6000); // past the end suppression
  const from = Date.now();
  const start = await startRide();
  await waitFor("the HUD to show for the second ride", hudMapped, 20000, 100);
  await atRideSecond(start, 21);
  assert.deepEqual(recording.tones(from), [], "no tone with Sounds off");
});

step("without a sound server the ride goes on and one line says so", async () => {
  await stop(sound);
  await recording.stop();
  setSounds(true);
  // The second ride goes on: its next change is at 28 s of its clock; by then the player has tried.
  const { ride } = await control.status();
  await sleep(Math.max(0, (28.5 - ride.clockSeconds) * 1000));
  assert.ok(hudMapped(), "the HUD still shows the ride");
  const lines = app.log.split("\n").filter((l) => l.startsWith("[cues]"));
  assert.equal(lines.length, 1, `one line about the cues: ${lines.join(" | ")}`);
  assert.match(lines[0], /^\[cues\] no sound server: interval cues stay silent/);
  assert.equal(app.exitCode, null, "the application runs on");
});
