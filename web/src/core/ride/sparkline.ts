// The ride's per-second history for the ride graph: one point per whole second of ride time,
// power as a moving average in percent of a reference FTP fixed at the first sample that gives one
// above 0.
import type { SparklinePoint, TrainerSample } from "../records";
import { SPARKLINE_SMOOTHING_SAMPLES } from "./constants";
import { ftpOf } from "./ftp";

export interface Sparkline {
  points: SparklinePoint[];
  referenceFtp: number | null;
  lastSecond: number;
  /** The last (up to) five power percentages. */
  powerWindow: number[];
}

export function emptySparkline(): Sparkline {
  return { points: [], referenceFtp: null, lastSecond: -1, powerWindow: [] };
}

function isNumber(value: unknown): value is number {
  return typeof value === "number" && Number.isFinite(value);
}

/** Adds a point for the sample's whole second; a second earlier than the last starts over. */
export function addSparklineSample(line: Sparkline, sample: TrainerSample): Sparkline {
  if (!isNumber(sample.elapsedSeconds)) return line;
  const second = Math.floor(sample.elapsedSeconds);
  if (line.points.length > 0 && second < line.lastSecond) line = emptySparkline();
  if (second <= line.lastSecond) return line;

  const referenceFtp = line.referenceFtp ?? ftpOf(sample);
  let powerWindow = line.powerWindow;
  let powerPct: number | null = null;
  if (isNumber(sample.power) && referenceFtp !== null && referenceFtp > 0) {
    powerWindow = [...powerWindow, (sample.power / referenceFtp) * 100].slice(-SPARKLINE_SMOOTHING_SAMPLES);
    powerPct = powerWindow.reduce((sum, pct) => sum + pct, 0) / powerWindow.length;
  }
  const point: SparklinePoint = { elapsed: second, powerPct, heartRate: sample.heartRate ?? null };
  // concat copies hours of points as one block, many times faster than a spread.
  return { points: line.points.concat([point]), referenceFtp, lastSecond: second, powerWindow };
}
