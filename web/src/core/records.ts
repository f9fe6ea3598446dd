// Ride records as they arrive from the service and from the trainer application, and the
// merged snapshot the engine publishes to the HUD.
//
// Records are kept as received: fields not named here (and a LAN message's `type`) are carried
// along untouched. An optional field may be absent or null; readers treat the two alike.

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

/** The merged ride state, published whole as the payload of "ride-data". */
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
