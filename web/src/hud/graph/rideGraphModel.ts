// Everything the ride graph draws, worked out from its inputs and its width.
import type { CurrentInterval, GhostInterval, SparklinePoint, WorkoutPlan } from "../../core/records";
import type { OverlayKind } from "./blockTypes";
import { buildBlockPaths, type BlockPaths, type BlockScales } from "./buildBlockPaths";
import { graphBlocks } from "./blocks";
import { BASELINE, ENERGY_COLOR, VOICE_COLOR } from "./constants";
import { ghostBlocks } from "./ghostBlocks";
import { heartRateBand, type HeartRateBand } from "./heartRateBand";
import { minuteLabels, type MinuteLabel } from "./minuteLabels";
import { nowLine, type NowLine } from "./nowLine";
import { peakMarkerPlace, type PeakPlace } from "./peakMarkerPlace";
import { rideTraces, type RideTraces } from "./rideTraces";
import type { TraceLine } from "./traces";
import { graphScales, yOfPct } from "./scales";
import { zoneColor } from "./zoneColor";

export interface RideGraphInputs {
  plan: WorkoutPlan | null;
  interval: CurrentInterval;
  intervalElapsed: number;
  rideElapsed: number;
  ghosts: GhostInterval[] | null;
  sparkline: SparklinePoint[];
  fthr: number | null;
}

export interface OverlayDrawing {
  kind: OverlayKind;
  color: string;
  paths: BlockPaths;
}

export interface RideGraphModel {
  heartRateMode: boolean;
  ftpLineY: number;
  /** Plan blocks other than the current one. */
  planOutline: string;
  current: { outline: string; color: string } | null;
  overlays: OverlayDrawing[];
  ghosts: BlockPaths;
  heartRateBand: HeartRateBand | null;
  heartRateTraces: TraceLine[];
  powerTraces: TraceLine[];
  /** The traces as drawn, for the next drawing to take on from. */
  traces: RideTraces;
  peak: PeakPlace | null;
  now: NowLine;
  labels: MinuteLabel[];
}

const overlayColor = (kind: OverlayKind) => (kind === "voice" ? VOICE_COLOR : ENERGY_COLOR);

/** `previousTraces` are the previous drawing's, which these extend where the scales are the same. */
export function rideGraphModel(
  inputs: RideGraphInputs,
  width: number,
  nowMs: number,
  previousTraces: RideTraces | null = null,
): RideGraphModel {
  const scales = graphScales(inputs.plan, inputs.rideElapsed, width);
  const drawing: BlockScales = { x: scales.x, y: yOfPct, baseline: BASELINE, width };
  const blocks = graphBlocks({ ...inputs, scales });
  const { plan, current, overlays, heartRateMode } = blocks;

  const currentBlock = current === null ? null : plan[current];
  const voiceOverlays = overlays.filter((o) => o.kind === "voice");
  const traces = rideTraces(previousTraces, inputs.sparkline, scales, inputs.fthr);

  return {
    heartRateMode,
    ftpLineY: Math.round(yOfPct(100)) + 0.5,
    planOutline: buildBlockPaths(plan, drawing, (_, i) => i !== current).outline,
    current: currentBlock && {
      outline: buildBlockPaths(plan, drawing, (_, i) => i === current).outline,
      color: zoneColor((currentBlock.p0 + currentBlock.p1) / 2),
    },
    overlays: overlays.map((o) => ({
      kind: o.kind,
      color: overlayColor(o.kind),
      paths: buildBlockPaths([o], drawing, undefined, true),
    })),
    ghosts: buildBlockPaths(ghostBlocks(inputs.ghosts, inputs.rideElapsed, nowMs), drawing),
    heartRateBand: heartRateMode ? heartRateBand(inputs.interval, inputs.fthr) : null,
    heartRateTraces: traces.heartRate.lines,
    powerTraces: traces.power.lines,
    traces,
    peak: heartRateMode ? null : peakMarkerPlace([...plan, ...voiceOverlays], scales.x, yOfPct, width),
    now: nowLine([...plan, ...overlays], scales, heartRateMode),
    labels: minuteLabels(scales),
  };
}
