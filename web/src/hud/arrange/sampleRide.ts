// The ride the HUD draws in the groups a live ride leaves empty while the rider arranges it (all
// of them when no ride runs): a workout in its second interval and, for the route map, a route
// ride. The same sample every time, marked "Sample" wherever it shows.
import type { RidePublication, RoutePoint } from "../../core/records";
import type { Units } from "../../core/units/units";
import type { Countdown } from "../clocks/usePreStartCountdown";
import type { FeedMessage } from "../feed/messageFeedState";
import type { PanelContext } from "../panels";
import { hudReducer, initialHudState } from "../state/hudState";
import { rememberedInterval, tileLayer } from "../tiles/tileLayer";

const PLAN = {
  intervals: [
    { label: "Warm-up", intervalType: "ramp", durationSeconds: 600, powerStartPct: 45, powerEndPct: 65 },
    { label: "Tempo", intervalType: "steady", durationSeconds: 480, powerStartPct: 85, powerEndPct: 85 },
    { label: "Recover", intervalType: "steady", durationSeconds: 240, powerStartPct: 55, powerEndPct: 55 },
    { label: "Threshold", intervalType: "steady", durationSeconds: 600, powerStartPct: 100, powerEndPct: 100 },
    { label: "Cool-down", intervalType: "ramp", durationSeconds: 300, powerStartPct: 55, powerEndPct: 40 },
  ],
};

const ELAPSED = 840;

function workoutSample(): RidePublication {
  const sparkline = Array.from({ length: ELAPSED / 10 }, (_, i) => {
    const t = i * 10;
    const watts = (t < 600 ? 115 + t * 0.08 : 205) + 9 * Math.sin(t / 37);
    return { elapsed: t, powerPct: Math.round((watts / 250) * 100), heartRate: Math.round(105 + t * 0.04) };
  });
  return {
    rideState: "started",
    transport: "lan",
    feedStale: false,
    countdown: null,
    trainerData: {
      elapsedSeconds: ELAPSED,
      intervalElapsedSeconds: ELAPSED - 600,
      intervalRemainingSeconds: 1080 - ELAPSED,
      power: 208,
      cadence: 92,
      heartRate: 141,
      targetPower: 213,
      targetPct: 85,
      ftp: 250,
      fthr: 170,
      kilojoules: 151,
    },
    interval: { index: 1, label: "Tempo", intervalElapsedSeconds: ELAPSED - 600 },
    workoutPlan: PLAN,
    events: [],
    ghostIntervals: null,
    routePlan: null,
    sparkline,
    sparklineFrom: 0,
    sparklineId: 1,
  } as unknown as RidePublication;
}

function routeSample(): RidePublication {
  const points: RoutePoint[] = Array.from({ length: 120 }, (_, i) => {
    const a = (i / 119) * Math.PI * 1.5;
    return {
      lat: 46.5 + Math.sin(a) * 0.05,
      lon: 7.9 + (1 - Math.cos(a)) * 0.08,
      ele: 400 + 180 * Math.sin(i / 25),
      dist: i * 200,
    };
  });
  const here = points[55];
  return {
    ...workoutSample(),
    interval: null,
    workoutPlan: null,
    trainerData: {
      elapsedSeconds: ELAPSED,
      power: 208,
      cadence: 88,
      heartRate: 141,
      routeDistanceMeters: here.dist,
      routeGradePct: 4.2,
      routeLat: here.lat,
      routeLon: here.lon,
    },
    routePlan: {
      points,
      boundingBox: { minLat: 46.45, maxLat: 46.55, minLon: 7.9, maxLon: 8.06 },
      totalDistanceMeters: points[points.length - 1].dist,
    },
  } as unknown as RidePublication;
}

/** The message feed's sample: two of a workout's messages. */
const MESSAGES: FeedMessage[] = [
  { key: -2, text: "Settle into the tempo", shownAt: 0, fading: false },
  { key: -1, text: "Smooth pedal strokes, relaxed shoulders", shownAt: 0, fading: false },
];

export const SAMPLE_COUNTDOWN: Countdown = { seconds: 3, nextLabel: "Threshold · 250W" };

function contextOf(publication: RidePublication, mapFits: boolean, units: Units): PanelContext {
  const state = hudReducer(initialHudState(), { type: "ride-data", payload: publication });
  return {
    layer: tileLayer(state),
    snapshot: state.snapshot,
    clocks: {
      now: 0,
      rideElapsed: ELAPSED,
      intervalElapsed: ELAPSED - 600,
      remaining: 1080 - ELAPSED,
      countdown: SAMPLE_COUNTDOWN,
    },
    messages: MESSAGES,
    remembered: rememberedInterval(state),
    fthr: state.fthr,
    mapFits,
    units,
  };
}

export interface SampleRide {
  workout: PanelContext;
  /** For the route map, which only a route ride draws. */
  route: PanelContext;
}

/** The sample's contexts, in the rider's units; the route map gives way on this screen as it does in a ride. */
export function sampleRide(mapFits: boolean, units: Units): SampleRide {
  return { workout: contextOf(workoutSample(), mapFits, units), route: contextOf(routeSample(), mapFits, units) };
}
