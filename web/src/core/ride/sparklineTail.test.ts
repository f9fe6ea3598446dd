import { describe, expect, it } from "vitest";
import type { SparklinePoint } from "../records";
import { nothingSent, sparklineTail, type SentSparkline } from "./sparklineTail";

const point = (elapsed: number): SparklinePoint => ({ elapsed, powerPct: 80, heartRate: 130 });
const [p1, p2, p3, p4] = [1, 2, 3, 4].map(point);
const sentOf = (points: SparklinePoint[], id = 7): SentSparkline => ({
  id,
  count: points.length,
  last: points.at(-1) ?? null,
});

describe("sparklineTail", () => {
  it.each<{ name: string; sent: SentSparkline; points: SparklinePoint[]; from: number }>([
    { name: "nothing sent yet: the whole list", sent: nothingSent(7), points: [p1, p2, p3], from: 0 },
    { name: "nothing sent and nothing to send", sent: nothingSent(7), points: [], from: 0 },
    { name: "an empty list sent, points since", sent: sentOf([]), points: [p1], from: 0 },
    { name: "grown by one point", sent: sentOf([p1, p2]), points: [p1, p2, p3], from: 2 },
    { name: "grown by several points", sent: sentOf([p1]), points: [p1, p2, p3, p4], from: 1 },
    { name: "unchanged: no points", sent: sentOf([p1, p2]), points: [p1, p2], from: 2 },
    { name: "started over, shorter", sent: sentOf([p1, p2, p3]), points: [point(0)], from: 0 },
    { name: "started over, as long", sent: sentOf([p3]), points: [point(1)], from: 0 },
    { name: "started over, longer", sent: sentOf([p1, p2]), points: [point(0), point(1), point(2)], from: 0 },
    { name: "emptied", sent: sentOf([p1, p2]), points: [], from: 0 },
    {
      name: "equal points that are not the ones sent",
      sent: sentOf([p1, p2]),
      points: [point(1), point(2), p3],
      from: 0,
    },
    { name: "to be sent whole again", sent: nothingSent(7), points: [p1, p2], from: 0 },
  ])("$name", ({ sent, points, from }) => {
    const next = sparklineTail(points, sent);
    expect(next.from).toBe(from);
    // A whole list takes the next id, unless it is empty; points that follow keep it.
    expect(next.sent).toEqual(sentOf(points, from === 0 && points.length > 0 ? 8 : 7));
    expect(next.sent.last).toBe(points.at(-1) ?? null);
  });
});
