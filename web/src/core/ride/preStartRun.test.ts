import { describe, expect, it } from "vitest";
import { followPreStart, noPreStart, preStartEnd, preStartShown, type PreStartState } from "./preStartRun";

const T = 1_000_000;

/** Feeds (ms after T, count-down) samples and reads what the run shows at each, and when it ends. */
function replay(samples: [number, number | null][]) {
  let state: PreStartState = noPreStart;
  const shown: (number | null)[] = [];
  for (const [ms, seconds] of samples) {
    state = followPreStart(state, seconds, "Warmup", T + ms);
    shown.push(state.run && preStartShown(state.run, T + ms) > 0 ? preStartShown(state.run, T + ms) : null);
  }
  return { shown, endsAt: state.run ? preStartEnd(state.run) - T : null };
}

describe("followPreStart", () => {
  it.each([
    {
      what: "starts with the first positive count-down and counts on its own",
      samples: [
        [0, 10],
        [1000, 10],
        [2000, 10],
        [3500, 10],
      ] as [number, number | null][],
      shown: [10, 9, 8, 7],
      endsAt: 10_000,
    },
    {
      what: "a sample at its second that counts lower puts it on that second",
      // The service's relay shows 10 at 0 ms though the ride is at 8.3: the LAN's 7 at 1700 ms corrects it.
      samples: [
        [0, 10],
        [1000, 9],
        [1700, 7],
        [2700, 6],
      ] as [number, number | null][],
      shown: [10, 9, 7, 6],
      endsAt: 8700,
    },
    {
      what: "a higher or equal count-down while it runs changes nothing",
      samples: [
        [0, 5],
        [1000, 9],
        [1500, 4],
      ] as [number, number | null][],
      shown: [5, 4, 4],
      endsAt: 5000,
    },
    {
      what: "it ends at zero and a new count-down starts it again",
      samples: [
        [0, 2],
        [2500, null],
        [3000, 3],
      ] as [number, number | null][],
      shown: [2, null, 3],
      endsAt: 6000,
    },
    {
      what: "the same count-down again after its end starts nothing",
      samples: [
        [0, 2],
        [5000, 2],
      ] as [number, number | null][],
      shown: [2, null],
      endsAt: 2000,
    },
  ])("$what", ({ samples, shown, endsAt }) => {
    expect(replay(samples)).toEqual({ shown, endsAt });
  });
});
