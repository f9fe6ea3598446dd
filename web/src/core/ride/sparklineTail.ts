// Which of the ride's sparkline points a publication carries. Between two publications of a ride
// the list only grows, so the HUD needs just the points added since the last one; when nothing was
// sent yet, or the list was started over or cut since, it needs the whole list again.
import type { SparklinePoint } from "../records";

/** What the HUD was last sent of the list: its length then, and its last point. */
export interface SentSparkline {
  count: number;
  last: SparklinePoint | null;
}

export const NOTHING_SENT: SentSparkline = { count: 0, last: null };

/**
 * Where the next publication's points start in `points`, and what the HUD holds once it has them.
 * Points are never copied or changed once made, so the list has only grown since the last
 * publication exactly when the last point sent is still in its place; otherwise the points start
 * at 0 and the publication carries the whole list.
 */
export function sparklineTail(points: readonly SparklinePoint[], sent: SentSparkline): { from: number; sent: SentSparkline } {
  const grown = sent.count === 0 || (sent.count <= points.length && points[sent.count - 1] === sent.last);
  return { from: grown ? sent.count : 0, sent: { count: points.length, last: points.at(-1) ?? null } };
}
