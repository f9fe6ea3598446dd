// Recorded ride snapshots (the payload of "ride-data") for the ride graph and route views page test.
// `at` is the wall-clock time the page is frozen to, so ghosts land where they were recorded.
export const at = Date.UTC(2025, 0, 15, 18, 30, 0);

const base = { countdown: null, events: [], ghostIntervals: null, routePlan: null, feedStale: false, transport: "lan", rideState: "started" };

const steady = (label, durationSeconds, pct, more = {}) => ({ label, intervalType: "steady", durationSeconds, powerStartPct: pct, powerEndPct: pct, ...more });
const ramp = (label, durationSeconds, from, to, more = {}) => ({ label, intervalType: "ramp", durationSeconds, powerStartPct: from, powerEndPct: to, ...more });

/** One point a second up to `until`: smoothed power around the plan, heart rate lagging behind it. */
function sparkline(until, target, { gapFrom = -1, gapTo = -1 } = {}) {
  const points = [];
  let hr = 95;
  for (let t = 0; t <= until; t++) {
    const pct = target(t) + Math.sin(t / 9) * 4 + Math.sin(t / 37) * 3;
    hr += ((70 + pct * 0.9) - hr) / 40;
    const gap = t >= gapFrom && t < gapTo;
    points.push({ elapsed: t, powerPct: gap ? null : Math.round(pct * 10) / 10, heartRate: Math.round(hr) });
  }
  return points;
}

const workoutPlan = {
  intervals: [
    ramp("Warmup", 600, 45, 70),
    steady("Tempo", 300, 82),
    steady("Threshold", 480, 100),
    steady("Recover", 180, 55),
    steady("VO2", 180, 118),
    steady("Recover", 180, 55),
    steady("VO2", 180, 118),
    steady("Sprint", 30, 160),
    steady("Free", 120, 50, { isFree: true }),
    ramp("Cooldown", 480, 65, 40),
  ],
};
const workoutTarget = (t) => (t < 600 ? 45 + (t / 600) * 25 : t < 900 ? 82 : 100);

const voicePlan = {
  intervals: [
    ramp("Warmup", 480, 50, 65),
    steady("Endurance", 420, 68),
    steady("Story", 240, 68, { isVoice: true }),
    steady("Endurance", 300, 68),
    steady("Burn 30 kJ", 200, 95, { isVoice: true, kilojouleTarget: 30 }),
    steady("Endurance", 600, 68),
    steady("Burn 40 kJ", 240, 105, { isVoice: true, kilojouleTarget: 40 }),
    ramp("Cooldown", 420, 60, 40),
  ],
  baseIntervals: [ramp("Warmup", 480, 50, 65), steady("Endurance", 2000, 68), ramp("Cooldown", 420, 60, 40)],
};

const hrPlan = {
  intervals: [
    ramp("Warmup", 600, 45, 65),
    steady("Zone 2", 1500, 65, { hrTargetLowBpm: 138, hrTargetHighBpm: 150 }),
    steady("Cooldown", 300, 45),
  ],
};

const baseRidePlan = { intervals: [steady("Ride", 3600, 68)], isBaseRide: true, isSteadyPower: true, steadyPowerPct: 68 };

/** A 42 km route: rolling start, a long climb to a summit near 26 km, a descent and a final kicker. */
function routePlan() {
  const points = [];
  const total = 42000;
  for (let i = 0; i < 420; i++) {
    const d = i * (total / 419);
    const km = d / 1000;
    const climb = km < 14 ? 0 : km < 26 ? (km - 14) * 62 : Math.max(0, 744 - (km - 26) * 70);
    const kicker = km > 37 && km < 39.5 ? (km - 37) * 45 : km >= 39.5 ? Math.max(0, 112 - (km - 39.5) * 30) : 0;
    const ele = 210 + Math.sin(km * 1.3) * 18 + climb + kicker;
    const angle = (d / total) * Math.PI * 1.6;
    points.push({ lat: 46.5 + Math.sin(angle) * 0.09 + km * 0.0015, lon: 7.9 + (1 - Math.cos(angle)) * 0.16, ele, dist: d });
  }
  const lats = points.map((p) => p.lat);
  const lons = points.map((p) => p.lon);
  return {
    points,
    boundingBox: { minLat: Math.min(...lats), maxLat: Math.max(...lats), minLon: Math.min(...lons), maxLon: Math.max(...lons) },
    totalDistanceMeters: total,
    segments: [
      { id: "s1", name: "Valley sprint", startDistanceMeters: 4000, endDistanceMeters: 6500, climbCategory: 0 },
      { id: "s2", name: "Col de la Forclaz Summit", startDistanceMeters: 14000, endDistanceMeters: 26000, climbCategory: 5 },
      { id: "s3", name: "Kicker", startDistanceMeters: 37000, endDistanceMeters: 39600, climbCategory: 1 },
    ],
    landmarks: [
      { lat: points[40].lat, lon: points[40].lon, name: "Les Granges", onRoute: true },
      { lat: points[250].lat, lon: points[250].lon, name: "Col", onRoute: true },
      { lat: 46.52, lon: 8.1, name: "Lac Bleu", onRoute: false },
    ],
  };
}

const rider = (td) => ({ type: "trainer_data", power: 210, cadence: 88, heartRate: 142, ftp: 250, fthr: 168, kilojoules: 300, ...td });

export const snapshots = {
  workout: {
    ...base,
    trainerData: rider({ elapsedSeconds: 1290, intervalElapsedSeconds: 390, intervalRemainingSeconds: 90, targetPower: 250, targetPct: 100 }),
    interval: { index: 2, label: "Threshold" },
    workoutPlan,
    sparkline: sparkline(1290, workoutTarget, { gapFrom: 700, gapTo: 730 }),
    ghostIntervals: [
      { startedAt: at - 300_000, expiresAt: at + 600_000, durationSeconds: 180, powerStartPct: 110, powerEndPct: 110, intervalType: "steady" },
      { startedAt: at - 30_000, expiresAt: at - 1_000, durationSeconds: 120, powerStartPct: 90, powerEndPct: 90 },
    ],
  },
  voice: {
    ...base,
    trainerData: rider({ elapsedSeconds: 1510, intervalElapsedSeconds: 70, intervalRemainingSeconds: 130, targetPower: 238, targetPct: 95, intervalKilojoules: 14 }),
    interval: { index: 4, label: "Burn 30 kJ", kilojouleTarget: 30, isVoiceInterval: true },
    workoutPlan: voicePlan,
    sparkline: sparkline(1510, (t) => (t < 480 ? 50 + (t / 480) * 15 : t > 1440 ? 95 : 68)),
  },
  heartRate: {
    ...base,
    trainerData: rider({ elapsedSeconds: 1500, intervalElapsedSeconds: 900, intervalRemainingSeconds: 600, heartRate: 146 }),
    interval: { index: 1, label: "Zone 2", hrTargetLowBpm: 138, hrTargetHighBpm: 150 },
    workoutPlan: hrPlan,
    sparkline: sparkline(1500, (t) => (t < 600 ? 45 + (t / 600) * 20 : 66)),
  },
  baseRide: {
    ...base,
    trainerData: rider({ elapsedSeconds: 600, intervalElapsedSeconds: 600, targetPower: 170, targetPct: 68 }),
    interval: { index: 0, label: "Ride" },
    workoutPlan: baseRidePlan,
    sparkline: sparkline(600, () => 68),
  },
  route: {
    ...base,
    trainerData: rider({
      elapsedSeconds: 2700,
      routeDistanceMeters: 19400,
      routeGradePct: 6.2,
      routeLat: null,
      routeLon: null,
      segmentName: "Col de la Forclaz Summit",
      segmentState: "active",
      segmentProgress: 0.45,
    }),
    interval: null,
    workoutPlan: null,
    routePlan: routePlan(),
  },
};

// The rider's place on the map: the route point under the distance ridden.
{
  const r = snapshots.route;
  const p = r.routePlan.points.find((q) => q.dist >= r.trainerData.routeDistanceMeters);
  r.trainerData.routeLat = p.lat;
  r.trainerData.routeLon = p.lon;
}
