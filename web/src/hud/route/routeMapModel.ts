// The route map: the course stretched to fill its box, with arrows, start, summit, landmarks and rider.
import type { RouteBoundingBox, RoutePlan, RoutePoint } from "../../core/records";
import { svgPoints } from "../svg/svgNumber";
import { MAP_HEIGHT, MAP_MARGIN, MAP_WIDTH, MIN_SPAN_DEGREES } from "./constants";

const MIN_ARROWS = 2;
const MAX_ARROWS = 5;
const POINTS_PER_ARROW = 80;
/** An arrow points along the route from this many points before it to as many after. */
const ARROW_REACH = 3;
const SUMMIT_LIFT = 3;

export interface MapProjection {
  x(lon: number): number;
  y(lat: number): number;
}

/** Longitude and latitude each stretched to the drawing area, so the course's aspect is not kept. */
export function mapProjection(box: RouteBoundingBox): MapProjection {
  const lonSpan = box.maxLon - box.minLon || MIN_SPAN_DEGREES;
  const latSpan = box.maxLat - box.minLat || MIN_SPAN_DEGREES;
  const w = MAP_WIDTH - 2 * MAP_MARGIN;
  const h = MAP_HEIGHT - 2 * MAP_MARGIN;
  return {
    x: (lon) => MAP_MARGIN + ((lon - box.minLon) / lonSpan) * w,
    y: (lat) => MAP_MARGIN + ((box.maxLat - lat) / latSpan) * h,
  };
}

const METERS_PER_DEGREE = 111_320;

/** Ground metres per pixel across the map: a degree of longitude narrows with the latitude. */
export function mapMetersPerPixel(box: RouteBoundingBox): number {
  const lonSpan = box.maxLon - box.minLon || MIN_SPAN_DEGREES;
  const midLat = ((box.minLat + box.maxLat) / 2) * (Math.PI / 180);
  return (lonSpan * METERS_PER_DEGREE * Math.cos(midLat)) / (MAP_WIDTH - 2 * MAP_MARGIN);
}

export interface Arrow {
  index: number;
  x: number;
  y: number;
  /** Degrees, screen coordinates. */
  angle: number;
}

export function arrowIndices(count: number): number[] {
  const arrows = Math.min(MAX_ARROWS, Math.max(MIN_ARROWS, Math.floor(count / POINTS_PER_ARROW)));
  return Array.from({ length: arrows }, (_, i) => Math.floor(((i + 1) / (arrows + 1)) * count));
}

export function directionArrows(points: RoutePoint[], p: MapProjection): Arrow[] {
  const last = points.length - 1;
  return arrowIndices(points.length).map((index) => {
    const from = points[Math.max(0, index - ARROW_REACH)];
    const to = points[Math.min(last, index + ARROW_REACH)];
    const dx = p.x(to.lon) - p.x(from.lon);
    const dy = p.y(to.lat) - p.y(from.lat);
    const at = points[index];
    return { index, x: p.x(at.lon), y: p.y(at.lat), angle: (Math.atan2(dy, dx) * 180) / Math.PI };
  });
}

export interface MapLandmark {
  x: number;
  y: number;
  name: string;
  onRoute: boolean;
}

export interface RouteMapModel {
  route: string;
  arrows: Arrow[];
  start: { x: number; y: number };
  summit: { x: number; baseY: number };
  landmarks: MapLandmark[];
  rider: { x: number; y: number };
}

const inBox = (x: number, y: number) => x >= 0 && x <= MAP_WIDTH && y >= 0 && y <= MAP_HEIGHT;

export function routeMapModel(plan: RoutePlan, lat: number, lon: number): RouteMapModel | null {
  const { points } = plan;
  if (points.length === 0) return null;
  const p = mapProjection(plan.boundingBox);
  const summit = points.reduce((top, q) => (q.ele > top.ele ? q : top), points[0]);
  return {
    route: svgPoints(points.map((q) => [p.x(q.lon), p.y(q.lat)] as const)),
    arrows: directionArrows(points, p),
    start: { x: p.x(points[0].lon), y: p.y(points[0].lat) },
    summit: { x: p.x(summit.lon), baseY: p.y(summit.lat) - SUMMIT_LIFT },
    landmarks: (plan.landmarks ?? [])
      .map((l) => ({ x: p.x(l.lon), y: p.y(l.lat), name: l.name, onRoute: l.onRoute === true }))
      .filter((l) => inBox(l.x, l.y)),
    rider: { x: p.x(lon), y: p.y(lat) },
  };
}
