// Where a dragged group lands when the rider lets go of it: snapped to the screen's margin and to
// the other groups' edges nearby, kept on the screen, and never over another group: a drop that
// would overlap one goes to the nearest free place, or back where the group came from.
import { bottomOf, distance, movedTo, overlaps, rightOf, type Box, type Size } from "./box";

/** Screen px within which a group's edge snaps to another group's edge or to the screen's margin. */
export const SNAP_DISTANCE = 12;

export interface Drop {
  /** Where the rider let go of it. */
  box: Box;
  /** Where it was when the drag began. */
  from: Box;
  /** The other groups shown. */
  others: readonly Box[];
  screen: Size;
  /** Screen px kept to the screen's edges. */
  margin: number;
  /** The graph band: its whole width stays on screen; it moves up and down only. */
  fullWidth: boolean;
}

/** The nearest of `candidates` to `value`, if within SNAP_DISTANCE. */
function snapped(value: number, candidates: number[]): number {
  let best = value;
  let bestDistance = SNAP_DISTANCE + 1e-9;
  for (const candidate of candidates) {
    const d = Math.abs(candidate - value);
    if (d < bestDistance) [best, bestDistance] = [candidate, d];
  }
  return best;
}

/** Starts at which a span of `length` meets the margin or another group's edge (lined up or touching). */
function edgeStarts(length: number, extent: number, margin: number, others: readonly [number, number][]): number[] {
  const starts = [margin, extent - margin - length];
  for (const [start, end] of others) starts.push(start, end, start - length, end - length);
  return starts;
}

export function snapBox({ box, others, screen, margin, fullWidth }: Drop): Box {
  const x = fullWidth
    ? 0
    : snapped(
        box.x,
        edgeStarts(
          box.width,
          screen.width,
          margin,
          others.map((o) => [o.x, rightOf(o)]),
        ),
      );
  const y = snapped(
    box.y,
    edgeStarts(
      box.height,
      screen.height,
      margin,
      others.map((o) => [o.y, bottomOf(o)]),
    ),
  );
  return movedTo(box, x, y);
}

/** The start a span of `length` may take: inside the margins; centred when it is longer than that room. */
function within(start: number, length: number, extent: number, margin: number): number {
  const last = extent - margin - length;
  if (last < margin) return Math.max(0, (extent - length) / 2);
  return Math.min(Math.max(start, margin), last);
}

export function clampBox(box: Box, screen: Size, margin: number): Box {
  return movedTo(box, within(box.x, box.width, screen.width, margin), within(box.y, box.height, screen.height, margin));
}

const clear = (box: Box, others: readonly Box[]) => others.every((o) => !overlaps(box, o));

/**
 * The box where it is when it overlaps nothing; else the nearest place beside the other groups
 * or at the margins that overlaps nothing; else the box it came from.
 */
export function freePlace({ box, from, others, screen, margin, fullWidth }: Drop): Box {
  if (clear(box, others)) return box;
  const inside = (start: number, length: number, extent: number) =>
    start >= margin - 1e-6 && start + length <= extent - margin + 1e-6;
  const xs = fullWidth
    ? [box.x]
    : [box.x, margin, screen.width - margin - box.width, ...others.flatMap((o) => [o.x - box.width, rightOf(o)])];
  const ys = [
    box.y,
    margin,
    screen.height - margin - box.height,
    ...others.flatMap((o) => [o.y - box.height, bottomOf(o)]),
  ];
  let best: Box | null = null;
  for (const x of xs) {
    if (!fullWidth && !inside(x, box.width, screen.width)) continue;
    for (const y of ys) {
      if (!inside(y, box.height, screen.height)) continue;
      const candidate = movedTo(box, x, y);
      if (clear(candidate, others) && (best === null || distance(candidate, box) < distance(best, box)))
        best = candidate;
    }
  }
  return best ?? from;
}

/** Where the group lands. */
export function dropGroup(drop: Drop): Box {
  const box = clampBox(snapBox(drop), drop.screen, drop.margin);
  return freePlace({ ...drop, box });
}
