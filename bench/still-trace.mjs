// What draws the HUD while nothing on it should change: a steady ride whose panels are all hidden
// through the tray a second into the trace, the HUD window's damage reported by the X server with its time, and the
// application's own output (with WEBKIT_DEBUG set, WebKit's log channels) with the time each
// line arrived. A diagnostic for the notes, not a figure.
//
//   scripts/headless-session.sh node bench/still-trace.mjs [SECONDS] [WEBKIT_DEBUG channels]
import { spawn } from "node:child_process";
import { join } from "node:path";
import { activate } from "../e2e/tray.mjs";
import { root } from "../e2e/harness.mjs";
import { RIDE_PANELS } from "../e2e/contract.mjs";
import { windowId } from "./lib/frames.mjs";
import { writeRides } from "./lib/rides.mjs";
import { sleep, startOrvaneSignedIn } from "./lib/subjects.mjs";

const SECONDS = Number(process.argv[2] ?? 60);
const channels = process.argv[3];
const RIDE_SETTLE_MS = 15000;

const app = await startOrvaneSignedIn({
  scenario: writeRides().steady,
  extraEnv: channels ? { WEBKIT_DEBUG: channels } : {},
});
try {
  await app.startRide();
  await sleep(RIDE_SETTLE_MS);
  const start = performance.now();
  const at = () => ((performance.now() - start) / 1000).toFixed(3).padStart(8);
  const lines = [];
  const onOutput = (data) => {
    for (const line of String(data).split("\n").filter(Boolean)) lines.push(`${at()} app  ${line}`);
  };
  app.app.stdout.on("data", onOutput);
  app.app.stderr.on("data", onOutput);
  const counter = spawn(join(root, "build/bench/frame-count"), [windowId("Orvane HUD"), String(SECONDS)], {
    env: { ...process.env, FRAME_COUNT_RECTANGLES: "1" },
  });
  let summary = "";
  counter.stdout.on("data", (d) => (summary += d));
  counter.stderr.on("data", (data) => {
    for (const line of String(data).split("\n").filter(Boolean)) lines.push(`${at()} damage ${line.split(" ")[1]}`);
  });
  // The counter watches the hiding too: the frames that follow it are told apart by their time.
  await sleep(1000);
  for (const panel of RIDE_PANELS) {
    activate(panel, app.env);
    lines.push(`${at()} hidden ${panel}`);
  }
  await new Promise((resolve) => counter.once("exit", resolve));
  app.app.stdout.off("data", onOutput);
  app.app.stderr.off("data", onOutput);
  const [frames, wall, full] = summary.trim().split(" ").map(Number);
  console.log(`${frames} frames (${full} whole) in ${wall} s, every panel hidden from the first second on`);
  for (const line of lines) console.log(line);
} finally {
  await app.stop();
}
