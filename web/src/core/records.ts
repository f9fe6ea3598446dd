// Ride records as they arrive from the service and from the trainer application, and the
// merged snapshot the engine publishes to the HUD.
//
// Records are kept as received: fields not named here (and a LAN message's `type`) are carried
// along untouched. An optional field may be absent or null; readers treat the two alike.
//
// Records are checked where they enter (the ride stream, a LAN message, a snapshot received by
// the HUD; the `read…` functions at the end): a named number that is not a finite number and a
// named text that is not a string become absent, a list that is not an array becomes empty, and a
// record that is not an object or lacks a field it cannot do without is dropped from its list, or
// becomes null.

/** Any JSON value. */
export type JsonValue = string | number | boolean | null | JsonValue[] | { [key: string]: JsonValue };

/** Ride state; "started", "resumed" and "stopped" are understood, any other value passes through. */
export type RideState = "started" | "resumed" | "stopped" | (string & {});

/** Where the latest samples come from: straight from the trainer application, or via the service. */
export type Transport = "server" | "lan";

/** One sample of live trainer data (`data` of the ride stream, LAN "trainer_data"). */
export interface TrainerSample {
  /** Ride time since the start, s. */
  elapsedSeconds: number;
  intervalElapsedSeconds?: number | null;
  intervalRemainingSeconds?: number | null;
  /** W */
  power?: number | null;
  /** rpm */
  cadence?: number | null;
  /** bpm */
  heartRate?: number | null;
  heartRateStale?: boolean | null;
  /** Current power target, W. */
  targetPower?: number | null;
  /** The same target in % of FTP. */
  targetPct?: number | null;
  /** Rider's FTP, W. */
  ftp?: number | null;
  /** Rider's functional threshold heart rate, bpm. */
  fthr?: number | null;
  kilojoules?: number | null;
  intervalKilojoules?: number | null;
  countdownSeconds?: number | null;
  countdownNextLabel?: string | null;
  countdownNextPowerPct?: number | null;
  routeDistanceMeters?: number | null;
  /** Route length, m. */
  routeTotalDistance?: number | null;
  routeGradePct?: number | null;
  routeLat?: number | null;
  routeLon?: number | null;
  segmentName?: string | null;
  /** "approaching" or "active"; anything else means no segment. */
  segmentState?: string | null;
  /** 0..1 */
  segmentProgress?: number | null;
  /** "trainer_data" on LAN messages. */
  type?: string | null;
}

/** The interval being ridden (`interval` of the ride stream, LAN "interval_change"). */
export interface CurrentInterval {
  /** Zero-based position in the plan's `intervals`. */
  index: number;
  label?: string | null;
  intervalElapsedSeconds?: number | null;
  kilojouleTarget?: number | null;
  isFree?: boolean | null;
  hrTargetLowBpm?: number | null;
  hrTargetHighBpm?: number | null;
  isVoiceInterval?: boolean | null;
  /** "interval_change" on LAN messages. */
  type?: string | null;
}

/** One interval of a workout plan. */
export interface PlanInterval {
  label?: string | null;
  /** "ramp" or "steady"; anything else is drawn like "steady". */
  intervalType?: string | null;
  durationSeconds: number;
  powerStartPct: number;
  powerEndPct: number;
  isFree?: boolean | null;
  isVoice?: boolean | null;
  kilojouleTarget?: number | null;
  hrTargetLowBpm?: number | null;
  hrTargetHighBpm?: number | null;
}

/** The planned workout (`workoutPlan` of the ride stream, LAN "workout_plan"). */
export interface WorkoutPlan {
  intervals: PlanInterval[];
  /** The plan without its voice intervals. */
  baseIntervals?: PlanInterval[] | null;
  isBaseRide?: boolean | null;
  isSteadyPower?: boolean | null;
  steadyPowerPct?: number | null;
  /** "workout_plan" on LAN messages. */
  type?: string | null;
}

/** One message of the ride's message feed. */
export interface RideEvent {
  elapsedSeconds: number;
  message: string;
}

/** A block drawn as a ghost on the ride graph. */
export interface GhostInterval {
  /** ms since the Unix epoch */
  startedAt: number;
  /** ms since the Unix epoch */
  expiresAt: number;
  durationSeconds: number;
  powerStartPct: number;
  powerEndPct: number;
  intervalType?: string | null;
}

export interface RoutePoint {
  lat: number;
  lon: number;
  /** Elevation, m. */
  ele: number;
  /** Distance from the route start, m; non-decreasing along the route. */
  dist: number;
}

export interface RouteBoundingBox {
  minLat: number;
  maxLat: number;
  minLon: number;
  maxLon: number;
}

export interface RouteSegment {
  id: string | number;
  name: string;
  startDistanceMeters: number;
  endDistanceMeters: number;
  /** 5 is "HC"; 1..4 read CAT(5 − value); 0 or absent: none. */
  climbCategory?: number | null;
}

export interface RouteLandmark {
  lat: number;
  lon: number;
  name: string;
  onRoute: boolean;
}

/** The route of a route ride. */
export interface RoutePlan {
  points: RoutePoint[];
  boundingBox: RouteBoundingBox;
  totalDistanceMeters: number;
  segments?: RouteSegment[] | null;
  landmarks?: RouteLandmark[] | null;
}

/** One point per whole second of ride time, for the ride graph. */
export interface SparklinePoint {
  /** Whole seconds of ride time. */
  elapsed: number;
  /** Moving average of power in % of the reference FTP, or null. */
  powerPct: number | null;
  heartRate: number | null;
}

/** Body of GET "/api/v1/ride-stream". */
export interface RideStreamResponse {
  active: boolean;
  state?: { state?: RideState | null } | null;
  data?: TrainerSample | null;
  interval?: CurrentInterval | null;
  workoutPlan?: WorkoutPlan | null;
  events?: RideEvent[] | null;
  countdown?: JsonValue;
  ghostIntervals?: { ghosts?: GhostInterval[] | null } | null;
  routePlan?: RoutePlan | null;
}

/** Body of GET "/api/v1/active-ride": where the trainer application listens on the LAN. */
export interface ActiveRideResponse {
  active: boolean;
  wsHost?: string | null;
  wsPort?: number | null;
  pairingCode?: string | null;
}

/** Messages from the trainer application, one per "ws-message" event. */
export interface AuthResultMessage {
  type: "auth_result";
  success?: boolean | null;
}
export interface TrainerDataMessage extends TrainerSample {
  type: "trainer_data";
}
export interface IntervalChangeMessage extends CurrentInterval {
  type: "interval_change";
}
export interface WorkoutPlanMessage extends WorkoutPlan {
  type: "workout_plan";
}
export interface RideStateMessage {
  type: "ride_state";
  state?: RideState | null;
}
export type LanMessage =
  | AuthResultMessage
  | TrainerDataMessage
  | IntervalChangeMessage
  | WorkoutPlanMessage
  | RideStateMessage;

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

/** What the intake checks in one kind of record. */
interface Shape {
  numbers?: readonly string[];
  strings?: readonly string[];
  /** Fields without which the record is unusable: dropped from its list, or null. */
  required?: readonly string[];
  /** Lists the record needs: empty when absent. */
  lists?: Readonly<Record<string, Shape>>;
  /** Lists that may be absent or null, which means "not sent". */
  optionalLists?: Readonly<Record<string, Shape>>;
  records?: Readonly<Record<string, Shape>>;
}

const trainerSampleShape: Shape = {
  numbers: [
    "elapsedSeconds", "intervalElapsedSeconds", "intervalRemainingSeconds", "power", "cadence", "heartRate",
    "targetPower", "targetPct", "ftp", "fthr", "kilojoules", "intervalKilojoules", "countdownSeconds",
    "countdownNextPowerPct", "routeDistanceMeters", "routeTotalDistance", "routeGradePct", "routeLat", "routeLon",
    "segmentProgress",
  ],
  strings: ["countdownNextLabel", "segmentName", "segmentState"],
};
const intervalShape: Shape = {
  numbers: ["index", "intervalElapsedSeconds", "kilojouleTarget", "hrTargetLowBpm", "hrTargetHighBpm"],
  strings: ["label"],
  required: ["index"],
};
const planIntervalShape: Shape = {
  numbers: ["durationSeconds", "powerStartPct", "powerEndPct", "kilojouleTarget", "hrTargetLowBpm", "hrTargetHighBpm"],
  strings: ["label", "intervalType"],
  required: ["durationSeconds", "powerStartPct", "powerEndPct"],
};
const workoutPlanShape: Shape = {
  numbers: ["steadyPowerPct"],
  lists: { intervals: planIntervalShape },
  optionalLists: { baseIntervals: planIntervalShape },
};
const rideEventShape: Shape = { numbers: ["elapsedSeconds"], strings: ["message"], required: ["elapsedSeconds", "message"] };
const ghostShape: Shape = {
  numbers: ["startedAt", "expiresAt", "durationSeconds", "powerStartPct", "powerEndPct"],
  strings: ["intervalType"],
  required: ["startedAt", "expiresAt", "durationSeconds", "powerStartPct", "powerEndPct"],
};
const routePlanShape: Shape = {
  numbers: ["totalDistanceMeters"],
  required: ["boundingBox", "totalDistanceMeters"],
  records: {
    boundingBox: { numbers: ["minLat", "maxLat", "minLon", "maxLon"], required: ["minLat", "maxLat", "minLon", "maxLon"] },
  },
  lists: { points: { numbers: ["lat", "lon", "ele", "dist"], required: ["lat", "lon", "ele", "dist"] } },
  optionalLists: {
    segments: {
      numbers: ["startDistanceMeters", "endDistanceMeters", "climbCategory"],
      strings: ["name"],
      required: ["startDistanceMeters", "endDistanceMeters", "name"],
    },
    landmarks: { numbers: ["lat", "lon"], strings: ["name"], required: ["lat", "lon", "name"] },
  },
};
const sparklinePointShape: Shape = { numbers: ["elapsed", "powerPct", "heartRate"], required: ["elapsed"] };
const rideStreamShape: Shape = {
  records: {
    state: { strings: ["state"] },
    data: trainerSampleShape,
    interval: intervalShape,
    workoutPlan: workoutPlanShape,
    ghostIntervals: { optionalLists: { ghosts: ghostShape } },
    routePlan: routePlanShape,
  },
  optionalLists: { events: rideEventShape },
};
const lanMessageShapes: Readonly<Record<string, Shape>> = {
  trainer_data: trainerSampleShape,
  interval_change: intervalShape,
  workout_plan: workoutPlanShape,
  ride_state: { strings: ["state"] },
};

type Fields = Record<string, unknown>;

function isFields(value: unknown): value is Fields {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function isFiniteNumber(value: unknown): value is number {
  return typeof value === "number" && Number.isFinite(value);
}

/** The list with its items checked, or the same list when every item passed as it was. */
function checkList(list: unknown[], shape: Shape): unknown[] {
  let out: unknown[] | null = null;
  list.forEach((item, i) => {
    const checked = checkRecord(item, shape);
    if (checked !== null && checked === item && out === null) return;
    out ??= list.slice(0, i);
    if (checked !== null) out.push(checked);
  });
  return out ?? list;
}

/**
 * The record with its named fields checked (the same object when all passed), or null when it is
 * not an object or lacks a required field.
 */
function checkRecord(value: unknown, shape: Shape): Fields | null {
  if (!isFields(value)) return null;
  let out: Fields | null = null;
  const put = (key: string, next: unknown) => {
    out ??= { ...value };
    if (next === undefined) delete out[key];
    else out[key] = next;
  };
  for (const key of shape.numbers ?? []) {
    if (value[key] != null && !isFiniteNumber(value[key])) put(key, undefined);
  }
  for (const key of shape.strings ?? []) {
    if (value[key] != null && typeof value[key] !== "string") put(key, undefined);
  }
  const lists = [...Object.entries(shape.lists ?? {}), ...Object.entries(shape.optionalLists ?? {})];
  for (const [key, itemShape] of lists) {
    const list = value[key];
    if (list == null && !(shape.lists && key in shape.lists)) continue;
    const checked = Array.isArray(list) ? checkList(list, itemShape) : [];
    if (checked !== list) put(key, checked);
  }
  for (const [key, recordShape] of Object.entries(shape.records ?? {})) {
    const record = value[key];
    if (record == null) continue;
    const checked = checkRecord(record, recordShape);
    if (checked !== record) put(key, checked);
  }
  const checked: Fields = out ?? value;
  return (shape.required ?? []).every((key) => checked[key] != null) ? checked : null;
}

/** A ride-stream body as the engine takes it in, or null when it is not an object. */
export function readRideStream(body: unknown): RideStreamResponse | null {
  return checkRecord(body, rideStreamShape) as RideStreamResponse | null;
}

/** A "ws-message" payload with its record checked by its `type`; null when it is not an object. */
export function readLanMessage(payload: unknown): Fields | null {
  if (!isFields(payload)) return null;
  const shape = typeof payload.type === "string" ? lanMessageShapes[payload.type] : undefined;
  return shape ? checkRecord(payload, shape) : payload;
}

/**
 * A received "ride-data" payload as a snapshot: absent or unusable fields take their initial
 * values. Its `sparkline` holds the points the payload carries (see `readSparklinePlace`).
 */
export function readSnapshot(payload: unknown): RideSnapshot {
  const empty = emptyRideSnapshot();
  if (!isFields(payload)) return empty;
  const record = <T>(value: unknown, shape: Shape) => checkRecord(value, shape) as T | null;
  const list = <T>(value: unknown, shape: Shape) => (Array.isArray(value) ? (checkList(value, shape) as T[]) : []);
  return {
    trainerData: record<TrainerSample>(payload.trainerData, trainerSampleShape),
    interval: record<CurrentInterval>(payload.interval, intervalShape),
    rideState: typeof payload.rideState === "string" ? payload.rideState : null,
    workoutPlan: record<WorkoutPlan>(payload.workoutPlan, workoutPlanShape),
    countdown: (payload.countdown ?? null) as JsonValue | null,
    events: list<RideEvent>(payload.events, rideEventShape),
    ghostIntervals: payload.ghostIntervals == null ? null : list<GhostInterval>(payload.ghostIntervals, ghostShape),
    routePlan: record<RoutePlan>(payload.routePlan, routePlanShape),
    sparkline: list<SparklinePoint>(payload.sparkline, sparklinePointShape),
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
