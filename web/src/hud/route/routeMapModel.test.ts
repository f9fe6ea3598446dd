import { describe, expect, it } from "vitest";
import { arrowIndices, directionArrows, mapProjection, routeMapModel } from "./routeMapModel";
import { points, route } from "./test/routes";

const box = { minLat: 46, maxLat: 47, minLon: 7, maxLon: 9 };

describe("route map projection", () => {
  it("stretches longitude and latitude each over the drawing area, north up", () => {
    const p = mapProjection(box);
    expect([p.x(7), p.x(9), p.y(47), p.y(46)]).toEqual([12, 378, 12, 288]);
  });

  it("widens a box without extent so nothing divides by zero", () => {
    const p = mapProjection({ minLat: 46, maxLat: 46, minLon: 7, maxLon: 7 });
    expect(p.x(7.001)).toBeCloseTo(378, 6);
    expect(p.y(46)).toBe(12);
  });
});

describe("direction arrows", () => {
  it.each([
    [100, [33, 66]],
    [400, [66, 133, 200, 266, 333]],
    [1000, [166, 333, 500, 666, 833]],
    [10, [3, 6]],
  ])("a route of %d points has arrows at %j", (count, indices) => {
    expect(arrowIndices(count)).toEqual(indices);
  });

  it("points each arrow from 3 points before to 3 after, in screen degrees", () => {
    // A route heading east, then turning south (down the screen).
    const pts = [...points(50, 10), ...points(50, 10).map((q, i) => ({ ...q, lon: 7.049, lat: 46 - (i + 1) * 0.001 }))];
    const arrows = directionArrows(pts, mapProjection({ minLat: 45.95, maxLat: 46, minLon: 7, maxLon: 7.049 }));
    expect(arrows.map((a) => a.index)).toEqual([33, 66]);
    expect(arrows[0].angle).toBeCloseTo(0, 6);
    expect(arrows[1].angle).toBeCloseTo(90, 6);
  });

  it("clamps the reach at the ends of a short route", () => {
    const arrows = directionArrows(points(4, 10), mapProjection({ ...box, maxLon: 7.003 }));
    expect(arrows.map((a) => [a.index, a.angle])).toEqual([
      [1, 0],
      [2, 0],
    ]);
  });
});

describe("route map", () => {
  const plan = route(
    points(3, 100, (i) => [100, 140, 140][i]),
    {
      landmarks: [
        { lat: 46, lon: 7.001, name: "Bridge", onRoute: true },
        { lat: 46, lon: 8, name: "Far town", onRoute: false },
      ],
    },
  );

  it("marks the start, the first summit, landmarks inside the box and the rider", () => {
    const m = routeMapModel(plan, 46, 7.002)!;
    const p = mapProjection(plan.boundingBox);
    expect(m.start).toEqual({ x: 12, y: p.y(46) });
    expect(m.summit).toEqual({ x: p.x(7.001), baseY: p.y(46) - 3 });
    expect(m.landmarks.map((l) => l.name)).toEqual(["Bridge"]);
    expect(m.rider).toEqual({ x: 378, y: p.y(46) });
  });

  it("draws no map for a route without points", () => {
    expect(routeMapModel({ ...plan, points: [] }, 46, 7)).toBeNull();
  });
});
