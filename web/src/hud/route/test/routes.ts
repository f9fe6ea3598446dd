// Small route plans for the route views' tests.
import type { RoutePlan, RoutePoint } from "../../../core/records";

/** Points every `step` metres along a line heading east, with elevations from `ele`. */
export function points(count: number, step: number, ele: (i: number) => number = () => 100): RoutePoint[] {
  return Array.from({ length: count }, (_, i) => ({ lat: 46, lon: 7 + i * 0.001, ele: ele(i), dist: i * step }));
}

export function route(pts: RoutePoint[], more: Partial<RoutePlan> = {}): RoutePlan {
  const lats = pts.map((p) => p.lat);
  const lons = pts.map((p) => p.lon);
  return {
    points: pts,
    boundingBox: {
      minLat: Math.min(...lats),
      maxLat: Math.max(...lats),
      minLon: Math.min(...lons),
      maxLon: Math.max(...lons),
    },
    totalDistanceMeters: pts[pts.length - 1]?.dist ?? 0,
    ...more,
  };
}
