// Which of the ride's sparkline points a publication carries. Between two publications of a ride
// the list only grows, so the HUD needs just the points added since the last one; when nothing was
// sent yet, the list was started over or cut since, or the HUD asked, it needs the whole list.
//
// Each whole list sent takes a new id, and the points that follow it carry the same id: a HUD that
// missed the whole list (the host keeps only the newest publication while one is on its way) then
// cannot take points of the new list for points of the one it holds, even where positions agree.
// An empty list keeps the id: no points follow it under that id (the first point goes out in a
// whole list of its own), so the idle publications between rides stay alike.
import type { SparklinePoint } from "../records";

/** What the HUD was last sent of the list. */
export interface SentSparkline {
  /** The id of the list as last sent whole. */
  id: number;
  /** Points sent so far, and the last of them; 0 when the next publication must send it whole. */
  count: number;
  last: SparklinePoint | null;
}

/** Nothing sent yet; ids count on from `lastId`. */
export function nothingSent(lastId: number): SentSparkline {
  return { id: lastId, count: 0, last: null };
}

/**
 * Where the next publication's points start in `points`, and what the HUD holds once it has them.
 * Points are never copied or changed once made, so the list has only grown since the last
 * publication exactly when the last point sent is still in its place; otherwise the points start
 * at 0, the publication carries the whole list, and the list takes a new id.
 */
export function sparklineTail(
  points: readonly SparklinePoint[],
  sent: SentSparkline,
): { from: number; sent: SentSparkline } {
  const grown = sent.count > 0 && sent.count <= points.length && points[sent.count - 1] === sent.last;
  const from = grown ? sent.count : 0;
  const id = grown || points.length === 0 ? sent.id : sent.id + 1;
  return { from, sent: { id, count: points.length, last: points.at(-1) ?? null } };
}
