// Recorded ride snapshots (the payload of "ride-data") for the HUD page test.
const base = {
  countdown: null,
  ghostIntervals: null,
  routePlan: null,
  sparkline: [],
  feedStale: false,
};

const plan = {
  type: "workout_plan",
  intervals: [
    { label: "Warmup", intervalType: "ramp", durationSeconds: 600, powerStartPct: 45, powerEndPct: 65 },
    { label: "Build", intervalType: "steady", durationSeconds: 480, powerStartPct: 80, powerEndPct: 80 },
    { label: "Build", intervalType: "ramp", durationSeconds: 510, powerStartPct: 50, powerEndPct: 75 },
    { label: "Zone 2", intervalType: "steady", durationSeconds: 900, powerStartPct: 65, powerEndPct: 65, hrTargetLowBpm: 140, hrTargetHighBpm: 150 },
    { label: "Cooldown", intervalType: "ramp", durationSeconds: 300, powerStartPct: 55, powerEndPct: 40 },
  ],
};

export const snapshots = {
  workout: {
    ...base,
    transport: "lan",
    rideState: "started",
    trainerData: {
      type: "trainer_data",
      elapsedSeconds: 1125,
      intervalElapsedSeconds: 525,
      intervalRemainingSeconds: 273,
      power: 207,
      cadence: 91.6,
      heartRate: 132,
      targetPower: 200,
      targetPct: 80,
      ftp: 250,
      fthr: 168,
      kilojoules: 214.4,
    },
    interval: { type: "interval_change", index: 1, label: "Build", intervalElapsedSeconds: 525 },
    workoutPlan: plan,
    events: [
      { elapsedSeconds: 1080, message: "Settle into the build" },
      { elapsedSeconds: 1110, message: "Hold it steady, smooth pedal strokes" },
    ],
  },
  heartRate: {
    ...base,
    transport: "server",
    rideState: "started",
    trainerData: {
      elapsedSeconds: 2310,
      intervalElapsedSeconds: 190,
      intervalRemainingSeconds: 710,
      power: 168,
      cadence: 88,
      heartRate: 166,
      ftp: 250,
      kilojoules: 402,
    },
    interval: { index: 3, label: "Zone 2", hrTargetLowBpm: 140, hrTargetHighBpm: 150 },
    workoutPlan: plan,
    events: [],
  },
  countdown: {
    ...base,
    transport: "lan",
    rideState: "started",
    trainerData: {
      elapsedSeconds: 595,
      intervalRemainingSeconds: 5,
      power: 160,
      cadence: 85,
      heartRate: 128,
      targetPower: 162,
      ftp: 250,
      kilojoules: 88,
      countdownSeconds: 5,
      countdownNextLabel: "Build · 200W",
    },
    interval: { index: 0, label: "Warmup" },
    workoutPlan: plan,
    events: [],
    feedStale: true,
  },
};
