// The long-ride benchmark's sender, run by the settings page of a benchmark build when the page
// that loads it asks for it: shows the HUD, then at 1, 4 and 8 hours into a long ride hands it the
// whole sparkline once and a steady-state publication a second, the way the ride engine does.
// "[bench] mark NAME MS" lines frame each stretch of publications and a quiet stretch after them
// (the last ride still shown), so that the benchmark can weigh the CPU they took against as long
// without them. bench/long-ride.mjs reads these hours and counts.
import { fire } from "../core/events";
import { longRidePublication } from "./longRide";
import { wallClockMs } from "./stamps";
import { COMMANDS } from "../core/contract";
import { rideEngine } from "../settings/settingsPage";

const HOURS = [1, 4, 8];
const PUBLICATIONS = 15;
const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));
const mark = (name: string) => console.log(`[bench] mark ${name} ${wallClockMs().toFixed(3)}`);

export async function runLongRide(): Promise<void> {
  fire(COMMANDS.showHud);
  await sleep(3000);
  for (const hours of HOURS) {
    const start = hours * 3600;
    const planSeconds = start + 1800;
    rideEngine.publish(longRidePublication(start, planSeconds, true));
    await sleep(2000);
    mark(`start-${hours}h`);
    for (let i = 1; i <= PUBLICATIONS; i++) {
      rideEngine.publish(longRidePublication(start + i, planSeconds, false));
      await sleep(1000);
    }
    mark(`end-${hours}h`);
  }
  // The last ride stays on the HUD, with nothing new for as long.
  mark("quiet-start");
  await sleep(PUBLICATIONS * 1000);
  mark("quiet-end");
  mark("done");
}
