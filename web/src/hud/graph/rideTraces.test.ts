import fc from "fast-check";
import { describe, expect, it } from "vitest";
import type { SparklinePoint, WorkoutPlan } from "../../core/records";
import { svgPoints } from "../svg/svgNumber";
import { rideTraces, type RideTraces } from "./rideTraces";
import { graphScales, heartRatePct, yOfPct, type GraphScales } from "./scales";
import { plan, steady } from "./test/plans";
import { thinToPixels, type TracePoint } from "./thinToPixels";
import { emptyTrace, extendTrace, linePoints, PIECE_POINTS } from "./traces";

type Lines = { power: string[]; heartRate: string[] };

/** The traces drawn from the whole list: every point mapped, runs split at gaps, each thinned. */
function wholeTraces(points: SparklinePoint[], scales: GraphScales, fthr: number | null): Lines {
  const runs = (value: (p: SparklinePoint) => number | null, y: (v: number) => number) => {
    const lines: string[] = [];
    let run: TracePoint[] = [];
    const close = () => {
      if (run.length >= 2) lines.push(svgPoints(thinToPixels(run)));
      run = [];
    };
    for (const p of points) {
      const v = value(p);
      if (v == null) close();
      else run.push([scales.x(p.elapsed), y(v)]);
    }
    close();
    return lines;
  };
  return {
    power: runs((p) => p.powerPct, yOfPct),
    heartRate: runs(
      (p) => p.heartRate,
      (bpm) => yOfPct(heartRatePct(bpm, fthr)),
    ),
  };
}

const linesOf = (t: RideTraces): Lines => ({
  power: t.power.lines.map(linePoints),
  heartRate: t.heartRate.lines.map(linePoints),
});

/**
 * What of each line shows on a graph `width` wide (with a pixel to spare either side): its points
 * from the last one left of the graph to the first one right of it; lines with nothing to show
 * are left out.
 */
function shownPart(lines: Lines, width: number): Lines {
  const shown = (line: string) => {
    const points = line.split(" ");
    const xs = points.map((p) => Number(p.split(",")[0]));
    const inside = xs.findIndex((x) => x >= -1);
    const beyond = xs.findIndex((x) => x > width + 1);
    return points.slice(Math.max(0, (inside < 0 ? xs.length : inside) - 1), beyond < 0 ? xs.length : beyond + 1);
  };
  const each = (ls: string[]) =>
    ls
      .map(shown)
      .filter((p) => p.length >= 2)
      .map((p) => p.join(" "));
  return { power: each(lines.power), heartRate: each(lines.heartRate) };
}

/** A small deterministic generator, so that a case's long list comes from one number. */
function random(seed: number) {
  let s = seed >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = Math.imul(s ^ (s >>> 15), 1 | s);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 2 ** 32;
  };
}

const pick = <T>(next: () => number, values: readonly T[]) => values[Math.floor(next() * values.length)];

/**
 * Points after `after`: mostly a second or three apart, now and then minutes (a dropped feed);
 * values often repeated, sometimes missing.
 */
function morePoints(next: () => number, after: number, count: number): SparklinePoint[] {
  const points: SparklinePoint[] = [];
  let elapsed = after;
  for (let i = 0; i < count; i++) {
    elapsed += next() < 0.01 ? 400 : pick(next, [1, 1, 1, 2, 3]);
    points.push({
      elapsed,
      powerPct: pick(next, [null, 0, 40, 90, 90, 91, 125, 300]),
      heartRate: pick(next, [null, null, 55, 120, 150, 150, 151, 210]),
    });
  }
  return points;
}

const basePlan: WorkoutPlan = plan([steady(3600, 68)], { isBaseRide: true, isSteadyPower: true, steadyPowerPct: 68 });
const plans = { base: basePlan, long: plan([steady(2500, 80), steady(2500, 95)]), short: plan([steady(600, 80)]) };

type View = { plan: keyof typeof plans; width: number; fthr: number | null };
type Render = { view: Partial<View>; added: number; restart: boolean; clockLag: number };

const views = {
  plan: fc.constantFrom<View["plan"]>("base", "long", "short"),
  width: fc.constantFrom(37, 120, 120.5, 1000),
  fthr: fc.constantFrom(null, 170),
};
const view: fc.Arbitrary<View> = fc.record(views);
const render: fc.Arbitrary<Render> = fc.record({
  // Mostly as before; else one thing about the graph changes.
  view: fc.oneof(
    { weight: 6, arbitrary: fc.constant({}) },
    { weight: 1, arbitrary: views.plan.map((plan) => ({ plan })) },
    { weight: 1, arbitrary: views.width.map((width) => ({ width })) },
    { weight: 1, arbitrary: views.fthr.map((fthr) => ({ fthr })) },
  ),
  added: fc.integer({ min: 0, max: 8 }),
  restart: fc.oneof({ weight: 12, arbitrary: fc.constant(false) }, { weight: 1, arbitrary: fc.constant(true) }),
  // The ride clock now and then behind the list, so that points lie right of the graph.
  clockLag: fc.constantFrom(0, 0, 0, 0, 1, 2500),
});

describe("ride traces", () => {
  it.each<[string, [number, number | null][], string[]]>([
    ["nothing from no points", [], []],
    ["nothing from a single point", [[0, 50]], []],
    [
      "a line through points a column apart",
      [
        [0, 50],
        [5, 60],
        [10, 70],
      ],
      ["0,50 1,60 2,70"],
    ],
    [
      "a break at each gap, dropping runs of one point",
      [
        [0, 50],
        [5, 60],
        [6, null],
        [7, 70],
        [8, null],
        [10, 80],
        [15, 90],
      ],
      ["0,50 1,60", "2,80 3,90"],
    ],
    [
      "a column's first, lowest, highest and last point",
      [
        [0, 50],
        [1, 20],
        [2, 90],
        [3, 40],
        [4, 45],
        [5, 60],
      ],
      ["0,50 0.2,20 0.4,90 0.8,45 1,60"],
    ],
  ])("draws %s", (_, values, lines) => {
    const points = values.map(([elapsed, powerPct]) => ({ elapsed, powerPct, heartRate: null }));
    const mapping = { value: (p: SparklinePoint) => p.powerPct, x: (t: number) => t / 5, y: (v: number) => v };
    expect(extendTrace(emptyTrace(0), points, points.length, mapping).lines.map(linePoints)).toEqual(lines);
  });

  it("taken on render by render, draws what the whole list draws, where it shows on the graph", () => {
    fc.assert(
      fc.property(
        fc.integer(),
        fc.integer({ min: 0, max: 1500 }),
        view,
        fc.array(render, { maxLength: 15 }),
        (seed, initial, first, renders) => {
          const next = random(seed);
          let points = morePoints(next, -1, initial);
          let shape = first;
          let previous: RideTraces | null = null;
          for (const r of [{ view: {}, added: 0, restart: false, clockLag: 0 }, ...renders]) {
            shape = { ...shape, ...r.view };
            if (r.restart) points = morePoints(next, -1, Math.floor(next() * 40));
            points = [...points, ...morePoints(next, points.at(-1)?.elapsed ?? -1, r.added)];
            const scales = graphScales(plans[shape.plan], (points.at(-1)?.elapsed ?? 0) - r.clockLag, shape.width);

            const traces = rideTraces(previous, points, scales, shape.fthr);
            const fresh = rideTraces(null, points, scales, shape.fthr);
            // Piece by piece, so that the pieces the DOM keeps are the ones a fresh drawing makes.
            expect([traces.power.lines, traces.heartRate.lines]).toEqual([fresh.power.lines, fresh.heartRate.lines]);
            const whole = wholeTraces(points, scales, shape.fthr);
            const onGraph = points.every((p) => scales.x(p.elapsed) >= 0 && scales.x(p.elapsed) <= shape.width);
            if (onGraph) expect(linesOf(traces)).toEqual(whole);
            else expect(shownPart(linesOf(traces), shape.width)).toEqual(shownPart(whole, shape.width));
            previous = traces;
          }
        },
      ),
    );
  });

  it("draws a long base ride from just left of its hour, as the whole list draws it there", () => {
    const points = Array.from({ length: 7200 }, (_, s) => ({ elapsed: s, powerPct: 60 + (s % 50), heartRate: 140 }));
    const scales = graphScales(basePlan, 7199, 1200);
    const traces = linesOf(rideTraces(null, points, scales, null));
    const whole = wholeTraces(points, scales, null);

    // Three seconds a pixel: the drawing starts with the point just left of the two spare columns.
    const firstX = (line: string) => Number(line.split(",")[0]);
    expect(firstX(whole.power[0])).toBeLessThan(-1000);
    expect(firstX(traces.power[0])).toBeGreaterThanOrEqual(-3);
    expect(firstX(traces.power[0])).toBeLessThan(-2);
    expect(shownPart(traces, 1200)).toEqual(shownPart(whole, 1200));
  });

  it("keeps a long run in pieces that join, and a new point changes its last piece only", () => {
    const mapping = { value: (p: SparklinePoint) => p.powerPct, x: (t: number) => t, y: (v: number) => v };
    // One point a column, three units up and four along: each step is five long.
    const points = Array.from({ length: PIECE_POINTS * 2 + 10 }, (_, i) => ({
      elapsed: i * 4,
      powerPct: (i % 2) * 3,
      heartRate: null,
    }));
    const before = extendTrace(emptyTrace(0), points, points.length - 1, mapping);
    const after = extendTrace(before, points, points.length, mapping);
    const [line] = after.lines;
    expect(line.length).toBe(3);
    expect(line.map((p) => p.lengthBefore)).toEqual([0, PIECE_POINTS * 5 - 5, 2 * (PIECE_POINTS * 5 - 5)]);
    line.slice(1).forEach((piece, k) => expect(piece.points.split(" ")[0]).toBe(line[k].points.split(" ").at(-1)));
    expect(line.slice(0, -1)).toEqual(before.lines[0].slice(0, -1));
    expect(line.slice(0, -1).every((piece, k) => piece === before.lines[0][k])).toBe(true);
    expect(linePoints(line)).toBe(svgPoints(points.map((p) => [p.elapsed, p.powerPct])));
  });

  it("takes a new point without drawing again the runs that have ended", () => {
    const points = morePoints(random(3), -1, 600);
    const scales = graphScales(plans.long, 600, 800);
    const before = rideTraces(null, points, scales, null);
    const after = rideTraces(
      before,
      [...points, { elapsed: points.at(-1)!.elapsed + 1, powerPct: 80, heartRate: 140 }],
      scales,
      null,
    );
    expect(before.power.ended.length).toBeGreaterThan(0);
    expect(after.power.ended).toBe(before.power.ended);
    expect(rideTraces(before, morePoints(random(5), -1, 601), scales, null).power.ended).not.toBe(before.power.ended);
  });
});
