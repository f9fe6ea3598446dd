import { describe, expect, it } from "vitest";
import { emptyRideSnapshot } from "../core/records";
import { readSnapshot } from "../core/records";
import { hudReducer, initialHudState, type HudAction, type HudState } from "./hudState";
import { rideSnapshot } from "./test/rideFixtures";

const run = (actions: HudAction[], from: HudState = initialHudState()) => actions.reduce(hudReducer, from);
const data = (payload: unknown): HudAction => ({ type: "ride-data", payload });

describe("latched FTP", () => {
  it("stays at the first value while the page lives, across rides", () => {
    const s = run([data(emptyRideSnapshot()), data(rideSnapshot({ ftp: 250 })), data(rideSnapshot({ ftp: 300 }))]);
    expect(s.ftp).toBe(250);
    expect(run([data({ ...emptyRideSnapshot(), rideState: "stopped" }), data(rideSnapshot({ ftp: 280 }))], s).ftp).toBe(250);
  });

  it("FTHR latches its first value above 0", () => {
    expect(run([data(rideSnapshot({ fthr: 0 })), data(rideSnapshot({ fthr: 165 })), data(rideSnapshot({ fthr: 170 }))]).fthr).toBe(165);
  });
});

describe("signed-out flag", () => {
  it.each<[string, HudAction[], boolean]>([
    ["set by auth-signed-out", [{ type: "signed-out" }], true],
    ["cleared by auth-restored", [{ type: "signed-out" }, { type: "restored" }], false],
    ["cleared by a snapshot with a sample", [{ type: "signed-out" }, data(rideSnapshot())], false],
    ["kept by a snapshot without a sample", [{ type: "signed-out" }, data(emptyRideSnapshot())], true],
  ])("%s", (_name, actions, signedOut) => {
    expect(run(actions).signedOut).toBe(signedOut);
  });
});

describe("snapshots as received", () => {
  it("remembers the last non-null interval", () => {
    const s = run([data(rideSnapshot({}, { interval: { index: 3 } })), data(rideSnapshot())]);
    expect(s.snapshot.interval).toBeNull();
    expect(s.lastInterval).toEqual({ index: 3 });
  });

  it("reads missing transport, stale flag and lists as their initial values", () => {
    const s = readSnapshot({ trainerData: { elapsedSeconds: 5 }, events: null });
    expect(s).toEqual({ ...emptyRideSnapshot(), trainerData: { elapsedSeconds: 5 } });
    expect(readSnapshot("nonsense")).toEqual(emptyRideSnapshot());
  });
});
