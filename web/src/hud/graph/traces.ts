// The rider's recent power or heart rate as lines, broken wherever a value is missing, each thinned
// to what shows at one x unit per pixel. Thinning goes column by column, so a line drawn up to some
// point takes the points after it by redoing only the column its last run ends in. Each line is
// kept in pieces of about PIECE_POINTS points, made of settled columns only: a new point changes
// the line's last piece, and the DOM re-reads that piece's points alone.
import type { SparklinePoint } from "../../core/records";
import { svgPoints } from "../svg/svgNumber";
import { thinToPixels, type TracePoint } from "./thinToPixels";

/** Points after which a piece is closed at the next column's edge. */
export const PIECE_POINTS = 128;

/** How one value of the sparkline is drawn. */
export interface TraceMapping {
  value: (p: SparklinePoint) => number | null;
  x: (elapsed: number) => number;
  y: (value: number) => number;
}

/** A part of a line; each piece after the first starts at the point the one before ends at. */
export interface TracePiece {
  points: string;
  /** Length of the line before this piece, so a dash pattern can go on where it left off. */
  lengthBefore: number;
}

/** A run of at least two points, in pieces. */
export type TraceLine = readonly TracePiece[];

/** A line drawn from some point of the sparkline up to another, ready to take the points after it. */
export interface Trace {
  /** Each run of at least two points, in order. */
  lines: TraceLine[];
  /** Lines of the runs that have ended. */
  ended: TraceLine[];
  /** The open run's closed pieces. */
  pieces: TracePiece[];
  /** Points of the open run's settled columns after its closed pieces (from the last one's end). */
  settled: string;
  /** How many thinned points `settled` holds. */
  settledPoints: number;
  /** The open run's length where `settled` starts. */
  settledFrom: number;
  /** How many points of the open run (before thinning) lie in settled columns. */
  settledCount: number;
  /** The open run's last settled point, and its length up to that point. */
  lastSettled: TracePoint | null;
  length: number;
  /** Where to go on from: the first point of the open run's last column, else the end. */
  resume: number;
}

/** Nothing drawn yet; drawing starts at point `from`. */
export function emptyTrace(from: number): Trace {
  return {
    lines: [],
    ended: [],
    pieces: [],
    settled: "",
    settledPoints: 0,
    settledFrom: 0,
    settledCount: 0,
    lastSettled: null,
    length: 0,
    resume: from,
  };
}

const joined = (a: string, b: string) => (a && b ? `${a} ${b}` : a || b);

/** A line's points as one list, each piece's first point (its joint with the one before) once. */
export function linePoints(line: TraceLine): string {
  return line.map((piece, k) => (k === 0 ? piece.points : piece.points.slice(piece.points.indexOf(" ") + 1))).join(" ");
}

/** The trace taken on to point `to` (exclusive) of `points`, which extend the ones it was drawn from. */
export function extendTrace(
  trace: Trace,
  points: readonly SparklinePoint[],
  to: number,
  { value, x, y }: TraceMapping,
): Trace {
  let { ended, pieces, settled, settledPoints, settledFrom, settledCount, lastSettled, length } = trace;
  let column: TracePoint[] = [];
  let columnStart = trace.resume;

  const settle = () => {
    if (column.length === 0) return;
    const thinned = thinToPixels(column);
    for (const p of thinned) {
      if (lastSettled !== null) length += Math.hypot(p[0] - lastSettled[0], p[1] - lastSettled[1]);
      lastSettled = p;
    }
    settled = joined(settled, svgPoints(thinned));
    settledPoints += thinned.length;
    settledCount += column.length;
    column = [];
    if (settledPoints >= PIECE_POINTS) {
      pieces = [...pieces, { points: settled, lengthBefore: settledFrom }];
      settled = svgPoints([lastSettled!]);
      settledPoints = 1;
      settledFrom = length;
    }
  };
  const openLine = (tail: string, tailPoints: number): TraceLine => {
    const last = tailPoints >= 2 ? [{ points: tail, lengthBefore: settledFrom }] : [];
    return [...pieces, ...last];
  };

  for (let i = trace.resume; i < to; i++) {
    const v = value(points[i]);
    if (v == null) {
      settle();
      if (settledCount >= 2) ended = [...ended, openLine(settled, settledPoints)];
      pieces = [];
      settled = "";
      settledPoints = 0;
      settledFrom = 0;
      settledCount = 0;
      lastSettled = null;
      length = 0;
      continue;
    }
    const point: TracePoint = [x(points[i].elapsed), y(v)];
    if (column.length > 0 && Math.floor(point[0]) !== Math.floor(column[0][0])) settle();
    if (column.length === 0) columnStart = i;
    column.push(point);
  }

  let lines = ended;
  if (settledCount + column.length >= 2) {
    const open = thinToPixels(column);
    lines = [...ended, openLine(joined(settled, svgPoints(open)), settledPoints + open.length)];
  }
  return {
    lines,
    ended,
    pieces,
    settled,
    settledPoints,
    settledFrom,
    settledCount,
    lastSettled,
    length,
    resume: column.length > 0 ? columnStart : Math.max(to, trace.resume),
  };
}
