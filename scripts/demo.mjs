// The demo: the simulator plays a structured workout and Orvane shows it. Orvane runs in a
// private home, signs in through the default-browser road (a small stand-in browser follows the
// service's page to the loopback receiver) and takes the ride up by itself.
//
//   node scripts/demo.mjs [--headless] [--time-factor F] [--scenario NAME|PATH] [--shots FOLDER]
//
// With --headless (no display of your own) it presses "Sign in" itself and saves pictures of the
// HUD at the ride's moments; otherwise press "Sign in" in the Orvane window and watch the HUD
// over your desktop. Ctrl-C stops everything.
import { existsSync, mkdirSync, readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { parseArgs } from "node:util";
import { plainDesktop } from "../e2e/desktop.mjs";
import { privateDesktop, root, startApp, startSimulator, stopAll } from "../e2e/harness.mjs";
import { pressSignIn } from "../e2e/settings-window.mjs";
import { simControl } from "../e2e/sim.mjs";
import { differingPixels, findWindows, screenshot, unmap, waitFor, windowInfo } from "../e2e/x11.mjs";

const MIDDLE = { x: 760, y: 400, width: 400, height: 280 };

const { values: options } = parseArgs({
  options: {
    headless: { type: "boolean", default: false },
    "time-factor": { type: "string", default: "" },
    scenario: { type: "string", default: join(root, "scripts/demo-ride.json") },
    shots: { type: "string", default: join(root, "artifacts", `demo-${new Date().toISOString().replace(/[:.]/g, "-")}`) },
  },
});
const headless = options.headless;
const timeFactor = options["time-factor"] || (headless ? "6" : "2");
const shots = resolve(options.shots);
const say = (line) => console.log(`[demo] ${line}`);

const desktop = privateDesktop({ inhibitorStandIn: headless });
const authFile = join(desktop.dataFolder, "auth.json");
let finished = false;

async function finish(status) {
  if (finished) return;
  finished = true;
  await stopAll();
  desktop.remove();
  if (headless) say(`pictures of the HUD are in ${shots}`);
  process.exit(status);
}
for (const signal of ["SIGINT", "SIGTERM"]) {
  process.on(signal, () => {
    say("stopping");
    void finish(130);
  });
}

/** The moments worth a picture: the first interval, an HR interval, each message, the end. */
function momentsOf(scenarioPath) {
  const file = existsSync(scenarioPath) ? scenarioPath : join(root, "tools/ride-sim/scenarios", `${scenarioPath}.json`);
  const scenario = JSON.parse(readFileSync(file, "utf8"));
  const intervals = scenario.workoutPlan?.intervals ?? [];
  const starts = intervals.map((_, i) => intervals.slice(0, i).reduce((sum, iv) => sum + iv.durationSeconds, 0));
  const length = intervals.reduce((sum, iv) => sum + iv.durationSeconds, 0);
  // The first picture of the ride comes late in its first interval: the HUD counts the start down
  // in wall-clock seconds, which last longer than the simulator's fast ones.
  const moments = [{ name: "first-interval", at: Math.max(30, (starts[1] ?? length) - 60) }];
  const hr = intervals.findIndex((iv) => iv.hrTargetLowBpm != null);
  if (hr >= 0) moments.push({ name: "heart-rate-interval", at: starts[hr] + 60 });
  // Messages come through the service, a relay delay behind the trainer application.
  (scenario.messages ?? []).forEach((m, i) => i > 0 && moments.push({ name: `message-${i}`, at: m.atSeconds + 40 }));
  moments.push({ name: "the-end", at: length - 30 });
  return moments.sort((a, b) => a.at - b.at).map((m, i) => ({ ...m, name: `${i + 2}-${m.name}` }));
}

async function main() {
  if (headless) {
    mkdirSync(shots, { recursive: true });
    await plainDesktop(desktop.home, desktop.env);
  } else {
    // The private home must not hide the display's credentials.
    desktop.env.XAUTHORITY = process.env.XAUTHORITY ?? join(process.env.HOME ?? "/root", ".Xauthority");
  }
  const sim = await startSimulator(
    ["--scenario", options.scenario, "--time-factor", timeFactor, "--start-after", "never"],
    desktop.env,
  );
  const control = simControl(sim.baseUrl);
  say(`the simulator plays "${sim.scenario}" at ${timeFactor}x on ${sim.baseUrl}`);
  Object.assign(desktop.env, { ORVANE_API_BASE_URL: sim.baseUrl, ORVANE_WEB_BASE_URL: sim.baseUrl });
  const app = startApp(desktop.env);
  app.exited.then(({ code, signal }) => {
    if (finished) return;
    say(`Orvane ended (${signal ?? `status ${code}`}); it wrote:\n${app.log.slice(-3000)}`);
    void finish(1);
  });

  if (headless) {
    say('pressing "Sign in"');
    await pressSignIn(join(shots, "0-signed-out.png"));
  } else {
    say('press "Sign in" in the Orvane window; the stand-in browser does the rest');
  }
  await waitFor("the sign-in", () => existsSync(authFile) && JSON.parse(readFileSync(authFile, "utf8")).email,
    headless ? 60000 : 600000, 500);
  say("signed in; the ride starts");
  const bareDesktop = join(desktop.home, "bare-desktop.png");
  if (headless) {
    unmap(findWindows("Orvane — Settings")[0]);
    await new Promise((r) => setTimeout(r, 500));
    screenshot(bareDesktop);
  }

  await control.startRide();
  const hud = await waitFor("the HUD", () => {
    const [id] = findWindows("Orvane HUD");
    return id && windowInfo(id).mapState === "IsViewable" && id;
  }, 60000, 200);
  say("the HUD is up");
  if (headless) {
    // The count-down's digits fill the middle of the screen once the page has drawn them.
    const picture = join(shots, "1-countdown.png");
    await waitFor("the count-down", () => {
      screenshot(picture);
      return differingPixels(bareDesktop, picture, MIDDLE) > 2000;
    }, 20000, 300).catch(() => say("no count-down seen (the HUD came up after it)"));
  }

  const moments = momentsOf(options.scenario);
  for (;;) {
    const { ride } = await control.status();
    while (moments.length && ride.elapsedSeconds >= moments[0].at) {
      const moment = moments.shift();
      if (headless) screenshot(join(shots, `${moment.name}.png`));
      say(`${moment.name.replace(/^\d+-/, "")} at ${Math.round(ride.elapsedSeconds)} s of ride time`);
    }
    if (ride.state === "stopped") break;
    await new Promise((r) => setTimeout(r, 250));
  }
  await waitFor("the HUD to go", () => windowInfo(hud).mapState !== "IsViewable", 30000, 250);
  say("the ride is over and the HUD has gone");
  if (headless) screenshot(join(shots, "9-after-the-ride.png"));
  await finish(0);
}

main().catch(async (error) => {
  // Ctrl-C reaches the simulator too, and a request may fail just before it reaches us.
  await new Promise((r) => setTimeout(r, 500));
  if (finished) return;
  console.error(`[demo] ${error.message}`);
  void finish(1);
});
