// The sparkline in the engine's publications: the points added since the previous one with their
// position, or the whole list when the HUD asked for it or may hold another list.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { rideHarness, type RideHarness } from "../../test/rideHarness";
import { END_SUPPRESS_MS } from "./constants";

const T0 = Date.UTC(2026, 2, 1, 8, 0, 0);
let h: RideHarness;

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(T0);
  vi.spyOn(console, "warn").mockImplementation(() => {});
  h = rideHarness();
  h.activeRide({ active: false });
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

/**
 * Each publication's sparkline as [list, position, seconds of its points], where lists are
 * numbered 1, 2, … in the order their ids first appear.
 */
function tails() {
  const ids: number[] = [];
  return h.published().map((p) => {
    if (!ids.includes(p.sparklineId)) ids.push(p.sparklineId);
    return [ids.indexOf(p.sparklineId) + 1, p.sparklineFrom, p.sparkline.map((point) => point.elapsed)];
  });
}

async function pollAt(elapsedSeconds: number) {
  h.rideStream({ active: true, state: { state: "started" }, data: { elapsedSeconds, power: 200, ftp: 250 } });
  await h.poll();
}

const askForWhole = () => h.host.emit("resend-sparkline", {});

describe("the sparkline in publications", () => {
  it("starts whole, then carries only the points added since the previous publication", async () => {
    h.rideStream({ active: true, state: { state: "started" }, data: { elapsedSeconds: 60, power: 200, ftp: 250 } });
    h.engine.startEngine();
    await h.flush();
    await pollAt(61);
    await pollAt(61.5);
    await pollAt(62);
    h.host.emit("ws-message", { type: "trainer_data", elapsedSeconds: 63, power: 210 });
    h.host.emit("ws-message", { type: "interval_change", index: 1 });
    expect(tails()).toEqual([
      [1, 0, [60]],
      [1, 1, [61]],
      [1, 2, []],
      [1, 2, [62]],
      [1, 3, [63]],
      [1, 4, []],
    ]);
  });

  it("after the HUD asks, sends the whole list once, however many asks came", async () => {
    await h.startRide({ elapsedSeconds: 60, power: 200, ftp: 250 });
    await pollAt(61);
    askForWhole();
    askForWhole();
    await pollAt(62);
    await pollAt(63);
    expect(tails()).toEqual([
      [1, 1, [61]],
      [2, 0, [60, 61, 62]],
      [2, 3, [63]],
    ]);
  });

  it("sends a list started over within a ride whole", async () => {
    await h.startRide({ elapsedSeconds: 60, power: 200, ftp: 250 });
    await pollAt(61);
    await pollAt(3);
    expect(tails()).toEqual([
      [1, 1, [61]],
      [2, 0, [3]],
    ]);
  });

  it("sends the list whole at a ride's end and at the first publication of the next ride", async () => {
    await h.startRide({ elapsedSeconds: 60, power: 200, ftp: 250 });
    await pollAt(61);
    h.rideStream({ active: false, state: { state: "stopped" } });
    await h.poll();
    await h.poll();
    vi.setSystemTime(T0 + END_SUPPRESS_MS);
    // The same ride taken up again continues its list, which is still sent whole.
    await pollAt(100);
    await pollAt(101);
    expect(tails()).toEqual([
      [1, 1, [61]],
      [2, 0, [60, 61]],
      [2, 2, []],
      [3, 0, [60, 61, 100]],
      [3, 3, [101]],
    ]);
  });

  it("starts whole again after the engine restarts", async () => {
    await h.startRide({ elapsedSeconds: 60, power: 200, ftp: 250 });
    await pollAt(61);
    h.engine.stopEngine();
    h.engine.startEngine();
    await h.flush();
    expect(tails()).toEqual([
      [1, 1, [61]],
      [2, 0, [61]],
    ]);
  });
});
