// Ride records as they arrive from the service and from the trainer application, and the
// merged snapshot the engine publishes to the HUD.
//
// Records are kept as received: fields not named here are carried along untouched. An optional field may be absent or null; readers treat the two alike.
//
// Records are checked where they enter (the ride stream, a LAN message, a snapshot received by
// the HUD; the `read…` functions at the end). Each record is declared once below as a shape, which
// gives both its type and its check (see recordShape.ts): a named number that is not a finite
// number, a named text that is not a string and a named flag that is not a boolean become absent, a
// list that is not an array becomes empty, and a record that is not an object or lacks a field it
// cannot do without is dropped from its list, or becomes null.

import {
  checkList,
  checkRecord,
  field as f,
  isFields,
  isFiniteNumber,
  type Infer,
  type JsonValue,
} from "./recordShape";

export type { JsonValue };

/** Ride state; "started", "resumed" and "stopped" are understood, any other value passes through. */
export type RideState = "started" | "resumed" | "stopped" | (string & {});

/** Where the latest samples come from: straight from the trainer application, or via the service. */
export type Transport = "server" | "lan";

// ---- The records and their intake, declared once ----

/** One sample of live trainer data (`data` of the ride stream, LAN "trainer_data"). */
const trainerSampleShape = {
  /** Ride time since the start, s. */
  elapsedSeconds: f.number,
  intervalElapsedSeconds: f.number,
  intervalRemainingSeconds: f.number,
  /** W */
  power: f.number,
  /** rpm */
  cadence: f.number,
  /** bpm */
  heartRate: f.number,
  heartRateStale: f.flag,
  /** Current power target, W. */
  targetPower: f.number,
  /** The same target in % of FTP. */
  targetPct: f.number,
  /** Rider's FTP, W. */
  ftp: f.number,
  /** Rider's functional threshold heart rate, bpm. */
  fthr: f.number,
  kilojoules: f.number,
  intervalKilojoules: f.number,
  countdownSeconds: f.number,
  countdownNextLabel: f.text,
  countdownNextPowerPct: f.number,
  routeDistanceMeters: f.number,
  /** Route length, m. */
  routeTotalDistance: f.number,
  routeGradePct: f.number,
  routeLat: f.number,
  routeLon: f.number,
  segmentName: f.text,
  /** "approaching" or "active"; anything else means no segment. */
  segmentState: f.text,
  /** 0..1 */
  segmentProgress: f.number,
  /** "trainer_data" on LAN messages. */
  type: f.text,
} as const;
export type TrainerSample = Infer<typeof trainerSampleShape>;

/** The interval being ridden (`interval` of the ride stream, LAN "interval_change"). */
const intervalShape = {
  /** Zero-based position in the plan's `intervals`. */
  index: f.required.number,
  label: f.text,
  intervalElapsedSeconds: f.number,
  kilojouleTarget: f.number,
  isFree: f.flag,
  hrTargetLowBpm: f.number,
  hrTargetHighBpm: f.number,
  isVoiceInterval: f.flag,
  /** "interval_change" on LAN messages. */
  type: f.text,
} as const;
export type CurrentInterval = Infer<typeof intervalShape>;

/** One interval of a workout plan. */
const planIntervalShape = {
  label: f.text,
  /** "ramp" or "steady"; anything else is drawn like "steady". */
  intervalType: f.text,
  durationSeconds: f.required.number,
  powerStartPct: f.required.number,
  powerEndPct: f.required.number,
  isFree: f.flag,
  isVoice: f.flag,
  kilojouleTarget: f.number,
  hrTargetLowBpm: f.number,
  hrTargetHighBpm: f.number,
} as const;
export type PlanInterval = Infer<typeof planIntervalShape>;

/** The planned workout (`workoutPlan` of the ride stream, LAN "workout_plan"). */
const workoutPlanShape = {
  intervals: f.listAlways(planIntervalShape),
  /** The plan without its voice intervals. */
  baseIntervals: f.list(planIntervalShape),
  isBaseRide: f.flag,
  isSteadyPower: f.flag,
  steadyPowerPct: f.number,
  /** "workout_plan" on LAN messages. */
  type: f.text,
} as const;
export type WorkoutPlan = Infer<typeof workoutPlanShape>;

/** One message of the ride's message feed. */
const rideEventShape = { elapsedSeconds: f.required.number, message: f.required.text } as const;
export type RideEvent = Infer<typeof rideEventShape>;

/** A block drawn as a ghost on the ride graph. */
const ghostShape = {
  /** ms since the Unix epoch */
  startedAt: f.required.number,
  /** ms since the Unix epoch */
  expiresAt: f.required.number,
  durationSeconds: f.required.number,
  powerStartPct: f.required.number,
  powerEndPct: f.required.number,
  intervalType: f.text,
} as const;
export type GhostInterval = Infer<typeof ghostShape>;

const routePointShape = {
  lat: f.required.number,
  lon: f.required.number,
  /** Elevation, m. */
  ele: f.required.number,
  /** Distance from the route start, m; non-decreasing along the route. */
  dist: f.required.number,
} as const;
export type RoutePoint = Infer<typeof routePointShape>;

const boundingBoxShape = {
  minLat: f.required.number,
  maxLat: f.required.number,
  minLon: f.required.number,
  maxLon: f.required.number,
} as const;
export type RouteBoundingBox = Infer<typeof boundingBoxShape>;

const segmentShape = {
  id: f.any<string | number>(),
  name: f.required.text,
  startDistanceMeters: f.required.number,
  endDistanceMeters: f.required.number,
  /** 5 is "HC"; 1..4 read CAT(5 − value); 0 or absent: none. */
  climbCategory: f.number,
} as const;
export type RouteSegment = Infer<typeof segmentShape>;

const landmarkShape = {
  lat: f.required.number,
  lon: f.required.number,
  name: f.required.text,
  onRoute: f.flag,
} as const;
export type RouteLandmark = Infer<typeof landmarkShape>;

/** The route of a route ride. */
const routePlanShape = {
  points: f.listAlways(routePointShape),
  boundingBox: f.requiredRecord(boundingBoxShape),
  totalDistanceMeters: f.required.number,
  segments: f.list(segmentShape),
  landmarks: f.list(landmarkShape),
} as const;
export type RoutePlan = Infer<typeof routePlanShape>;

/** One point per whole second of ride time, for the ride graph. */
const sparklinePointShape = {
  /** Whole seconds of ride time. */
  elapsed: f.required.number,
  /** Moving average of power in % of the reference FTP, or null. */
  powerPct: f.number,
  heartRate: f.number,
} as const;
export type SparklinePoint = { elapsed: number; powerPct: number | null; heartRate: number | null };

/** Body of GET "/api/v1/ride-stream". */
const rideStreamShape = {
  active: f.any<boolean>(),
  state: f.record({ state: f.textOf<RideState>() }),
  data: f.record(trainerSampleShape),
  interval: f.record(intervalShape),
  workoutPlan: f.record(workoutPlanShape),
  events: f.list(rideEventShape),
  countdown: f.any(),
  ghostIntervals: f.record({ ghosts: f.list(ghostShape) }),
  routePlan: f.record(routePlanShape),
} as const;
export type RideStreamResponse = Infer<typeof rideStreamShape>;

/** Messages from the trainer application, one per "ws-message" event, by their `type`. */
const lanMessageShapes = {
  auth_result: { type: f.tag("auth_result"), success: f.flag },
  trainer_data: { ...trainerSampleShape, type: f.tag("trainer_data") },
  interval_change: { ...intervalShape, type: f.tag("interval_change") },
  workout_plan: { ...workoutPlanShape, type: f.tag("workout_plan") },
  ride_state: { type: f.tag("ride_state"), state: f.textOf<RideState>() },
} as const;
type LanMessageShapes = typeof lanMessageShapes;
export type LanMessageType = keyof LanMessageShapes;
export type AuthResultMessage = Infer<LanMessageShapes["auth_result"]>;
export type TrainerDataMessage = Infer<LanMessageShapes["trainer_data"]>;
export type IntervalChangeMessage = Infer<LanMessageShapes["interval_change"]>;
export type WorkoutPlanMessage = Infer<LanMessageShapes["workout_plan"]>;
export type RideStateMessage = Infer<LanMessageShapes["ride_state"]>;
export type LanMessage = { [T in LanMessageType]: Infer<LanMessageShapes[T]> }[LanMessageType];

/** Body of GET "/api/v1/active-ride": where the trainer application listens on the LAN. */
export interface ActiveRideResponse {
  active: boolean;
  wsHost?: string | null;
  wsPort?: number | null;
  pairingCode?: string | null;
}

/** The merged ride state, as the engine holds it and the HUD reassembles it. */
export interface RideSnapshot {
  trainerData: TrainerSample | null;
  interval: CurrentInterval | null;
  rideState: RideState | null;
  workoutPlan: WorkoutPlan | null;
  countdown: JsonValue | null;
  events: RideEvent[];
  /** The ghosts list itself, not the response's holder. */
  ghostIntervals: GhostInterval[] | null;
  routePlan: RoutePlan | null;
  sparkline: SparklinePoint[];
  transport: Transport;
  /** The engine holds a ride whose feeds have gone quiet. */
  feedStale: boolean;
}

/**
 * The payload of "ride-data": the whole snapshot but for the sparkline, of which it carries only
 * the points from position `sparklineFrom` of the ride's list on (the whole list when that is 0).
 */
export interface RidePublication extends RideSnapshot {
  /** Names the list: a new id with each whole list sent, the same for the points that follow it. */
  sparklineId: number;
  sparklineFrom: number;
}

/** A snapshot with no ride in it, fields in their published order. */
export function emptyRideSnapshot(): RideSnapshot {
  return {
    trainerData: null,
    interval: null,
    rideState: null,
    workoutPlan: null,
    countdown: null,
    events: [],
    ghostIntervals: null,
    routePlan: null,
    sparkline: [],
    transport: "server",
    feedStale: false,
  };
}

// ---- Intake ----

/** A ride-stream body as the engine takes it in, or null when it is not an object. */
export function readRideStream(body: unknown): RideStreamResponse | null {
  return checkRecord(body, rideStreamShape);
}

function isLanMessageType(type: unknown): type is LanMessageType {
  return typeof type === "string" && Object.hasOwn(lanMessageShapes, type);
}

/**
 * A "ws-message" payload with its record checked by its `type`; null when it is not an object, its
 * type is none of the known ones, or it lacks a field it cannot do without.
 */
export function readLanMessage(payload: unknown): LanMessage | null {
  if (!isFields(payload) || !isLanMessageType(payload.type)) return null;
  return checkRecord(payload, lanMessageShapes[payload.type] as LanMessageShapes[LanMessageType]) as LanMessage | null;
}

/**
 * A received "ride-data" payload as a snapshot: absent or unusable fields take their initial
 * values. Its `sparkline` holds the points the payload carries (see `readSparklinePlace`).
 */
export function readSnapshot(payload: unknown): RideSnapshot {
  const empty = emptyRideSnapshot();
  if (!isFields(payload)) return empty;
  const list = <S extends Parameters<typeof checkList>[1]>(value: unknown, shape: S) =>
    Array.isArray(value) ? checkList(value, shape) : [];
  return {
    trainerData: checkRecord(payload.trainerData, trainerSampleShape),
    interval: checkRecord(payload.interval, intervalShape),
    rideState: typeof payload.rideState === "string" ? payload.rideState : null,
    workoutPlan: checkRecord(payload.workoutPlan, workoutPlanShape),
    countdown: (payload.countdown ?? null) as JsonValue | null,
    events: list(payload.events, rideEventShape),
    ghostIntervals: payload.ghostIntervals == null ? null : list(payload.ghostIntervals, ghostShape),
    routePlan: checkRecord(payload.routePlan, routePlanShape),
    sparkline: list(payload.sparkline, sparklinePointShape) as SparklinePoint[],
    transport: payload.transport === "lan" ? "lan" : "server",
    feedStale: payload.feedStale === true,
  };
}

/** Where a received payload's sparkline points belong: which list, and positions [from, end). */
export interface SparklinePlace {
  /** Null when absent or not a number. */
  id: number | null;
  from: number;
  end: number;
}

/**
 * Where a received "ride-data" payload's sparkline points belong, or null when `sparklineFrom` is
 * not a whole number ≥ 0. An absent position is 0: the payload carries the whole list. The end
 * counts every point sent, unusable ones too, so that it stays the engine's position.
 */
export function readSparklinePlace(payload: unknown): SparklinePlace | null {
  const fields = isFields(payload) ? payload : {};
  const from = fields.sparklineFrom ?? 0;
  if (!Number.isSafeInteger(from) || (from as number) < 0) return null;
  const id = isFiniteNumber(fields.sparklineId) ? fields.sparklineId : null;
  const sent = Array.isArray(fields.sparkline) ? fields.sparkline.length : 0;
  return { id, from: from as number, end: (from as number) + sent };
}
