// Groups placed for another size or screen may no longer fit: each is pulled inside the screen's
// margins, and the groups keep their order: one that lay left of (or above) another as the
// arrangement was made still does, where the screen has room for both.
import { bottomOf, OVERLAP_TOLERANCE, rightOf, spansOverlap, type Box, type Size } from "./box";

export interface Placed {
  /** Where the group would go at this size. */
  box: Box;
  /** Where it goes at the designed size (100 %): its order with the others is read there. */
  design: Box;
  margin: number;
}

interface Axis {
  start: (b: Box) => number;
  length: (b: Box) => number;
  end: (b: Box) => number;
  /** The same for the other axis: two groups are in line when they overlap across it. */
  crossStart: (b: Box) => number;
  crossLength: (b: Box) => number;
  extent: (s: Size) => number;
}

const X: Axis = {
  start: (b) => b.x,
  length: (b) => b.width,
  end: rightOf,
  crossStart: (b) => b.y,
  crossLength: (b) => b.height,
  extent: (s) => s.width,
};
const Y: Axis = {
  start: (b) => b.y,
  length: (b) => b.height,
  end: bottomOf,
  crossStart: (b) => b.x,
  crossLength: (b) => b.width,
  extent: (s) => s.height,
};

/** The starts along one axis: inside the margins, in order where there is room. */
function pullAlong(axis: Axis, items: readonly Placed[], screen: Size): number[] {
  const extent = axis.extent(screen);
  const starts = items.map((i) => axis.start(i.box));
  const lengths = items.map((i) => axis.length(i.box));
  const first = items.map((i) => i.margin);
  const last = items.map((item, k) => {
    const room = extent - item.margin - lengths[k];
    // Longer than the room between the margins: centred, the one way to show most of it.
    if (room < item.margin) first[k] = Math.max(0, (extent - lengths[k]) / 2);
    return Math.max(room, first[k]);
  });
  // i comes before j along this axis: they are in line, and i ends before j starts.
  const before = (i: number, j: number) =>
    spansOverlap(axis.crossStart(items[i].design), axis.crossLength(items[i].design), axis.crossStart(items[j].design), axis.crossLength(items[j].design)) &&
    axis.end(items[i].design) <= axis.start(items[j].design) + OVERLAP_TOLERANCE;
  const byDesign = items.map((_, k) => k).sort((a, b) => axis.start(items[a].design) - axis.start(items[b].design));

  // From the far edge back: each group ends before the next one starts and before the far margin...
  for (const i of [...byDesign].reverse()) {
    let start = Math.min(starts[i], last[i]);
    for (const j of byDesign) if (before(i, j)) start = Math.min(start, starts[j] - lengths[i]);
    starts[i] = start;
  }
  // ...then from the near edge: each starts after the one before it and after the near margin.
  for (const i of byDesign) {
    let start = Math.max(starts[i], first[i]);
    for (const p of byDesign) if (before(p, i)) start = Math.max(start, starts[p] + lengths[p]);
    // Where both orders cannot hold, staying on the screen wins.
    starts[i] = Math.min(start, last[i]);
  }
  return starts;
}

export function pullInside(items: readonly Placed[], screen: Size): Box[] {
  const xs = pullAlong(X, items, screen);
  const ys = pullAlong(Y, items, screen);
  return items.map((item, k) => ({ ...item.box, x: xs[k], y: ys[k] }));
}
