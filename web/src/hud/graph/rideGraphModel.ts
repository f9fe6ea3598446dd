// Everything the ride graph draws, worked out from its inputs and its width.
import type { CurrentInterval, GhostInterval, SparklinePoint, WorkoutPlan } from "../../core/records";
import { svgPoints } from "../svg/svgNumber";
import type { OverlayKind } from "./blockTypes";
import { buildBlockPaths, type BlockPaths, type BlockScales } from "./buildBlockPaths";
import { graphBlocks } from "./blocks";
import { BASELINE, ENERGY_COLOR, VOICE_COLOR } from "./constants";
import { ghostBlocks } from "./ghostBlocks";
import { heartRateBand, type HeartRateBand } from "./heartRateBand";
import { minuteLabels, type MinuteLabel } from "./minuteLabels";
import { nowLine, type NowLine } from "./nowLine";
import { peakMarkerPlace, type PeakPlace } from "./peakMarkerPlace";
import { graphScales, heartRatePct, yOfPct } from "./scales";
import { traceRuns } from "./traces";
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
  heartRateTraces: string[];
  powerTraces: string[];
  peak: PeakPlace | null;
  now: NowLine;
  labels: MinuteLabel[];
}

const overlayColor = (kind: OverlayKind) => (kind === "voice" ? VOICE_COLOR : ENERGY_COLOR);

export function rideGraphModel(inputs: RideGraphInputs, width: number, nowMs: number): RideGraphModel {
  const scales = graphScales(inputs.plan, inputs.rideElapsed, width);
  const drawing: BlockScales = { x: scales.x, y: yOfPct, baseline: BASELINE, width };
  const blocks = graphBlocks({ ...inputs, scales });
  const { plan, current, overlays, heartRateMode } = blocks;

  const currentBlock = current === null ? null : plan[current];
  const voiceOverlays = overlays.filter((o) => o.kind === "voice");
  const hr = (bpm: number) => yOfPct(heartRatePct(bpm, inputs.fthr));
  const lines = (runs: ReturnType<typeof traceRuns>) => runs.map(svgPoints);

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
    heartRateTraces: lines(traceRuns(inputs.sparkline, (p) => p.heartRate, scales.x, hr)),
    powerTraces: lines(traceRuns(inputs.sparkline, (p) => p.powerPct, scales.x, yOfPct)),
    peak: heartRateMode ? null : peakMarkerPlace([...plan, ...voiceOverlays], scales.x, yOfPct, width),
    now: nowLine([...plan, ...overlays], scales, heartRateMode),
    labels: minuteLabels(scales),
  };
}

