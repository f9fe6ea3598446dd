// A ride hours long for the long-ride benchmark: one sparkline point per second so far and a plan
// of five-minute blocks covering the whole ride, and the publications that carry it to the HUD.
import type { RidePublication } from "../core/records";

const BLOCK_SECONDS = 300;

function plan(totalSeconds: number) {
  const intervals = [];
  for (let start = 0, i = 0; start < totalSeconds; start += BLOCK_SECONDS, i++) {
    const hard = i % 2 === 1;
    intervals.push({
      label: hard ? `Threshold ${Math.ceil(i / 2)}` : "Recover",
      intervalType: i % 6 === 5 ? "ramp" : "steady",
      durationSeconds: BLOCK_SECONDS,
      powerStartPct: hard ? 95 + (i % 5) : 55,
      powerEndPct: hard ? 95 + (i % 5) + (i % 6 === 5 ? 10 : 0) : 55,
    });
  }
  return { intervals, type: "workout" };
}

function sparklinePoint(s: number) {
  return {
    elapsed: s,
    powerPct: Math.round((75 + 20 * Math.sin(s / 150) + 5 * Math.sin(s / 7)) * 100) / 100,
    heartRate: Math.round(130 + 20 * Math.sin(s / 400)),
  };
}

/**
 * The "ride-data" payload `elapsedSeconds` into a ride whose plan lasts `planSeconds`: with the
 * whole sparkline (`whole`, as the first publication to a HUD carries it), or with only the point
 * of the second just ended, at its place in the list.
 */
export function longRidePublication(elapsedSeconds: number, planSeconds: number, whole: boolean): RidePublication {
  const from = whole ? 0 : Math.max(0, elapsedSeconds - 1);
  const sparkline = Array.from({ length: elapsedSeconds - from }, (_, i) => sparklinePoint(from + i));
  const intervalElapsed = elapsedSeconds % BLOCK_SECONDS;
  return {
    trainerData: {
      elapsedSeconds,
      intervalElapsedSeconds: intervalElapsed,
      intervalRemainingSeconds: BLOCK_SECONDS - intervalElapsed,
      power: 200 + (elapsedSeconds % 40),
      cadence: 90,
      heartRate: 142,
      targetPower: 230,
      targetPct: 92,
      ftp: 250,
      fthr: 170,
      kilojoules: Math.round(elapsedSeconds * 0.2),
      intervalKilojoules: Math.round(intervalElapsed * 0.2),
      type: "trainer_data",
    },
    interval: {
      index: Math.floor(elapsedSeconds / BLOCK_SECONDS),
      label: "Threshold",
      intervalElapsedSeconds: intervalElapsed,
      type: "interval_change",
    },
    rideState: "started",
    workoutPlan: plan(planSeconds),
    countdown: null,
    events: [{ elapsedSeconds: 60, message: "Hold it steady" }], // long shown and gone, as in a real ride
    ghostIntervals: null,
    routePlan: null,
    sparkline,
    transport: "lan",
    feedStale: false,
    sparklineId: 1,
    sparklineFrom: from,
  };
}
