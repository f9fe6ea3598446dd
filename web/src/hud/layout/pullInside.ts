// Groups placed for another size or screen may no longer fit: each is pulled inside the screen's
// margins, and the groups keep their order: one that lies left of (or above) another where the
// arrangement puts them (or, where they grew into each other there, as designed at 100 %) still
// does, where the screen has room for both. Groups that come to overlap are moved apart the same
// way, along the axis on which they lie furthest apart. An arrangement that fits stays as it is. Only groups the
// rider arranged are held to their order: the designed layout places the others (the count-down,
// drawn for a few seconds over whatever lies there, over the messages at 200 % too), and the
// count-down is only kept on the screen.
import { bottomOf, overlaps, rightOf, spansOverlap, type Box, type Size } from "./box";

export interface Placed {
  /** Where the group would go at this size. */
  box: Box;
  /** Where it goes at the designed size (100 %): its order with the others is read there. */
  design: Box;
  margin: number;
  /** Placed by the rider (rather than where the layout puts it). */
  arranged: boolean;
  /** Drawn over the others for moments only: kept on the screen, in no order with them. */
  passing?: boolean;
}

interface Axis {
  start: (b: Box) => number;
  length: (b: Box) => number;
  end: (b: Box) => number;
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

/** [i, j]: i comes before j along an axis. */
type Order = [number, number];

/** How far apart two boxes lie along an axis (negative where they overlap along it). */
const gapAlong = (axis: Axis, a: Box, b: Box) => Math.max(axis.start(b) - axis.end(a), axis.start(a) - axis.end(b));

/** The starts along one axis: inside the margins, and in the given order where there is room. */
function pullAlong(
  axis: Axis,
  items: readonly Placed[],
  boxes: readonly Box[],
  orders: readonly Order[],
  screen: Size,
): number[] {
  const extent = axis.extent(screen);
  const starts = boxes.map(axis.start);
  const lengths = boxes.map(axis.length);
  const first = items.map((i) => i.margin);
  const last = items.map((item, k) => {
    const room = extent - item.margin - lengths[k];
    // Longer than the room between the margins: centred, the one way to show most of it.
    if (room < item.margin) first[k] = Math.max(0, (extent - lengths[k]) / 2);
    return Math.max(room, first[k]);
  });
  const byDesign = items.map((_, k) => k).sort((a, b) => axis.start(items[a].design) - axis.start(items[b].design));

  // From the far edge back: each group ends before the next one starts and before the far margin...
  for (const i of [...byDesign].reverse()) {
    let start = Math.min(starts[i], last[i]);
    for (const [a, b] of orders) if (a === i) start = Math.min(start, starts[b] - lengths[i]);
    starts[i] = start;
  }
  // ...then from the near edge: each starts after the one before it and after the near margin.
  for (const i of byDesign) {
    let start = Math.max(starts[i], first[i]);
    for (const [a, b] of orders) if (b === i) start = Math.max(start, starts[a] + lengths[a]);
    // Where the order cannot hold, staying on the screen wins.
    starts[i] = Math.min(start, last[i]);
  }
  return starts;
}

/** Whether the pair is held to an order: one of them arranged, neither passing. */
const held = (a: Placed, b: Placed) => (a.arranged || b.arranged) && !a.passing && !b.passing;

/**
 * The boxes to read a pair's order from: where they would go at this size if they lie apart there;
 * else where they go as designed (at 100 %, before they grew into each other); else none.
 */
function reference(items: readonly Placed[], i: number, j: number): [Box, Box] | null {
  if (!overlaps(items[i].box, items[j].box)) return [items[i].box, items[j].box];
  if (!overlaps(items[i].design, items[j].design)) return [items[i].design, items[j].design];
  return null;
}

/** The pair's order along the axis on which its boxes lie furthest apart (`a` and `b`, i's and j's). */
function orderOf(a: Box, b: Box, i: number, j: number): { axis: "x" | "y"; order: Order } {
  const axis = gapAlong(X, a, b) >= gapAlong(Y, a, b) ? X : Y;
  const middle = (box: Box) => axis.start(box) + axis.length(box) / 2;
  return { axis: axis === X ? "x" : "y", order: middle(a) <= middle(b) ? [i, j] : [j, i] };
}

/** Whether two boxes are in line: they overlap across one axis (and so keep their order along the other). */
const inLine = (a: Box, b: Box) =>
  spansOverlap(a.x, a.width, b.x, b.width) || spansOverlap(a.y, a.height, b.y, b.height);

const ROUNDS = 8;

export function pullInside(items: readonly Placed[], screen: Size): Box[] {
  const orders: Record<"x" | "y", Order[]> = { x: [], y: [] };
  const ordered = new Set<string>();
  let boxes = items.map((item) => item.box);
  const hold = (i: number, j: number, [a, b]: [Box, Box]) => {
    ordered.add(`${i}:${j}`);
    const { axis, order } = orderOf(a, b, i, j);
    orders[axis].push(order);
  };
  // Groups in line keep their order from the start.
  for (let i = 0; i < items.length; i++)
    for (let j = i + 1; j < items.length; j++) {
      const pair = held(items[i], items[j]) ? reference(items, i, j) : null;
      if (pair && inLine(...pair)) hold(i, j, pair);
    }

  for (let round = 0; round < ROUNDS; round++) {
    const xs = pullAlong(X, items, boxes, orders.x, screen);
    const ys = pullAlong(Y, items, boxes, orders.y, screen);
    boxes = boxes.map((b, k) => ({ ...b, x: xs[k], y: ys[k] }));
    // Groups that now overlap, not yet held to an order, are held to one and pulled again.
    const before = ordered.size;
    for (let i = 0; i < items.length; i++)
      for (let j = i + 1; j < items.length; j++)
        if (held(items[i], items[j]) && !ordered.has(`${i}:${j}`) && overlaps(boxes[i], boxes[j]))
          hold(i, j, reference(items, i, j) ?? [boxes[i], boxes[j]]);
    if (ordered.size === before) break;
  }
  return boxes;
}
