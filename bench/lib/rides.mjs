// The rides the CPU benchmark measures, each a scenario of the simulator reshaped so that the
// measured window falls in steady riding: the count-down and the opening message are over
// before it starts, and the part under test (an energy-target interval, a scrolling segment
// name) lasts the whole ride.
import { mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { root } from "../../e2e/harness.mjs";

const packaged = (name) => JSON.parse(readFileSync(join(root, "tools/ride-sim/scenarios", `${name}.json`), "utf8"));

/** Messages later than any measurement, so that none appears or fades in the window. */
const quiet = (scenario) => ({ ...scenario, messages: [{ atSeconds: 3000, message: "Keep going" }] });

function steady() {
  return quiet(packaged("steady-power"));
}

/** A structured ride that opens with a long energy-target interval: the live kJ block pulses. */
function energy() {
  const s = packaged("structured-workout");
  const energyBlock = s.workoutPlan.intervals.find((i) => i.kilojouleTarget);
  const intervals = [
    { label: "Spin up", intervalType: "steady", durationSeconds: 5, powerStartPct: 60 },
    { ...energyBlock, durationSeconds: 1200, kilojouleTarget: 400 },
    ...s.workoutPlan.intervals.filter((i) => i !== energyBlock),
  ];
  return quiet({ ...s, workoutPlan: { ...s.workoutPlan, intervals }, ghosts: [] });
}

/** A route ride inside a segment whose name is wider than its panel. */
function route() {
  const s = packaged("route-climb");
  const segments = [
    { id: "long-climb", name: "Col de la Croix de Fer by the Old Mill Road", startDistanceMeters: 0,
      endDistanceMeters: 12000, climbCategory: 2 },
  ];
  return quiet({ ...s, route: { ...s.route, segments } });
}

export const rides = { steady, energy, route };

/** Writes each ride to a scenario file; returns { name: path }. */
export function writeRides() {
  const folder = mkdtempSync(join(tmpdir(), "bench-rides-"));
  return Object.fromEntries(Object.entries(rides).map(([name, make]) => {
    const file = join(folder, `${name}.json`);
    writeFileSync(file, JSON.stringify(make(), null, 1));
    return [name, file];
  }));
}
