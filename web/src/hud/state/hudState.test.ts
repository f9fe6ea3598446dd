import { describe, expect, it } from "vitest";
import { emptyRideSnapshot } from "../../core/records";
import { readSnapshot } from "../../core/records";
import { hudReducer, initialHudState, type HudAction, type HudState } from "./hudState";
import { rideSnapshot } from "../test/rideFixtures";

const run = (actions: HudAction[], from: HudState = initialHudState()) => actions.reduce(hudReducer, from);
const data = (payload: unknown): HudAction => ({ type: "ride-data", payload });

describe("latched FTP", () => {
  it("stays at the first value while the page lives, across rides", () => {
    const s = run([data(emptyRideSnapshot()), data(rideSnapshot({ ftp: 250 })), data(rideSnapshot({ ftp: 300 }))]);
    expect(s.ftp).toBe(250);
    expect(run([data({ ...emptyRideSnapshot(), rideState: "stopped" }), data(rideSnapshot({ ftp: 280 }))], s).ftp).toBe(
      250,
    );
  });

  it("FTHR latches its first value above 0", () => {
    expect(
      run([data(rideSnapshot({ fthr: 0 })), data(rideSnapshot({ fthr: 165 })), data(rideSnapshot({ fthr: 170 }))]).fthr,
    ).toBe(165);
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

describe("the sparkline put together from publications", () => {
  const point = (elapsed: number) => ({ elapsed, powerPct: 80, heartRate: 130 });
  /** A publication whose sparkline holds the given seconds of list `sparklineId` from `sparklineFrom` on. */
  const tail = (sparklineFrom: unknown, seconds: number[], sparklineId: unknown = 1) =>
    data({ ...rideSnapshot(), sparkline: seconds.map(point), sparklineId, sparklineFrom });
  const seconds = (s: HudState) => s.snapshot.sparkline.map((p) => p.elapsed);

  it.each<{ name: string; actions: HudAction[]; shown: number[]; end: number | null; asks: number }>([
    { name: "a whole list is taken", actions: [tail(0, [1, 2])], shown: [1, 2], end: 2, asks: 0 },
    {
      name: "points that follow on are appended",
      actions: [tail(0, [1, 2]), tail(2, [3]), tail(3, [4, 5])],
      shown: [1, 2, 3, 4, 5],
      end: 5,
      asks: 0,
    },
    {
      name: "a publication without new points keeps the list",
      actions: [tail(0, [1, 2]), tail(2, [])],
      shown: [1, 2],
      end: 2,
      asks: 0,
    },
    {
      name: "a whole list replaces the one held (a new ride)",
      actions: [tail(0, [1, 2, 3]), tail(0, [7], 2)],
      shown: [7],
      end: 1,
      asks: 0,
    },
    {
      name: "points of another list are not taken, even where positions agree",
      actions: [tail(0, [60, 61]), tail(2, [2], 2)],
      shown: [60, 61],
      end: null,
      asks: 1,
    },
    {
      name: "points of the new list follow it",
      actions: [tail(0, [60, 61]), tail(0, [1], 2), tail(1, [2], 2)],
      shown: [1, 2],
      end: 2,
      asks: 0,
    },
    {
      name: "a gap keeps the list and asks",
      actions: [tail(0, [1, 2]), tail(3, [4])],
      shown: [1, 2],
      end: null,
      asks: 1,
    },
    {
      name: "a position behind the end keeps the list and asks",
      actions: [tail(0, [1, 2, 3]), tail(1, [9])],
      shown: [1, 2, 3],
      end: null,
      asks: 1,
    },
    {
      name: "after a gap, each publication that does not fit asks again",
      actions: [tail(0, [1, 2]), tail(3, [4]), tail(4, [5])],
      shown: [1, 2],
      end: null,
      asks: 2,
    },
    {
      name: "after a gap, a whole list brings it back in step",
      actions: [tail(0, [1, 2]), tail(3, [4]), tail(0, [1, 2, 3, 4, 5], 2), tail(5, [6], 2)],
      shown: [1, 2, 3, 4, 5, 6],
      end: 6,
      asks: 1,
    },
    {
      name: "a just-loaded HUD takes no points out of the middle",
      actions: [tail(40, [41])],
      shown: [],
      end: null,
      asks: 1,
    },
    {
      name: "after a sign-out, points that would fit are not taken",
      actions: [tail(0, [1, 2]), { type: "signed-out" }, tail(2, [3])],
      shown: [1, 2],
      end: null,
      asks: 1,
    },
    {
      name: "after a sign-out, a whole list is taken",
      actions: [tail(0, [1, 2]), { type: "signed-out" }, tail(0, [5], 2)],
      shown: [5],
      end: 1,
      asks: 0,
    },
    {
      name: "a payload without a position carries the whole list",
      actions: [tail(0, [1, 2]), data({ ...rideSnapshot(), sparkline: [point(8)] })],
      shown: [8],
      end: 1,
      asks: 0,
    },
    {
      name: "a null position is an absent one",
      actions: [tail(0, [1, 2]), tail(null, [8])],
      shown: [8],
      end: 1,
      asks: 0,
    },
  ])("$name", ({ actions, shown, end, asks }) => {
    const s = run(actions);
    expect(seconds(s)).toEqual(shown);
    expect(s.sparklineEnd).toBe(end);
    expect(s.sparklineAsks).toBe(asks);
  });

  it.each<[string, unknown]>([
    ["negative", -1],
    ["fractional", 1.5],
    ["a string", "2"],
    ["not finite", Infinity],
    ["not a number", NaN],
    ["beyond exact integers", 2 ** 53],
    ["an object", { from: 2 }],
  ])("a position that is %s keeps the list and asks", (_name, from) => {
    const s = run([tail(0, [1, 2]), tail(from, [3])]);
    expect(seconds(s)).toEqual([1, 2]);
    expect([s.sparklineEnd, s.sparklineAsks]).toEqual([null, 1]);
  });

  it.each<[string, unknown]>([
    ["null", null],
    ["a string", "1"],
    ["not finite", Infinity],
  ])("a list id that is %s is no id: only lists without one follow on", (_name, id) => {
    expect(run([tail(0, [1, 2], id), tail(2, [3], id)]).sparklineEnd).toBe(3);
    expect(run([tail(0, [1, 2], id), tail(2, [3], 1)]).sparklineEnd).toBeNull();
  });

  it("drops unusable points but keeps the engine's positions", () => {
    const hostile = data({
      ...rideSnapshot(),
      sparklineId: 1,
      sparklineFrom: 2,
      sparkline: [point(3), { powerPct: 5 }, "x", null, point(4)],
    });
    const s = run([tail(0, [1, 2]), hostile, tail(7, [5])]);
    expect(seconds(s)).toEqual([1, 2, 3, 4, 5]);
    expect(s.sparklineEnd).toBe(8);
    expect(s.sparklineAsks).toBe(0);
  });

  it("takes a sparkline that is not a list as no points", () => {
    const s = run([
      tail(0, [1, 2]),
      data({ ...rideSnapshot(), sparklineId: 1, sparklineFrom: 2, sparkline: { 0: point(3) } }),
      tail(2, [3]),
    ]);
    expect(seconds(s)).toEqual([1, 2, 3]);
    expect(s.sparklineAsks).toBe(0);
  });

  it("takes a payload that is not an object as an empty snapshot, as before", () => {
    const s = run([tail(0, [1, 2]), data("nonsense")]);
    expect(s.snapshot).toEqual(emptyRideSnapshot());
    expect(s.sparklineEnd).toBe(0);
  });

  it("hands the views the same list while no point is added", () => {
    const before = run([tail(0, [1, 2])]);
    expect(run([tail(2, [])], before).snapshot.sparkline).toBe(before.snapshot.sparkline);
  });
});
