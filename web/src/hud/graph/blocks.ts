// Which blocks the graph draws for the plan: plan blocks (one of them the current block) and
// overlay blocks, chosen by the kind of plan and of the interval being ridden.
import type { CurrentInterval, PlanInterval, WorkoutPlan } from "../../core/records";
import type { Block, OverlayBlock } from "./blockTypes";
import { mergeContinuousIntervals } from "./mergeContinuousIntervals";
import { endPct, planTimeline, type PlanTimeline } from "./planTime";
import type { GraphScales } from "./scales";

/** Level of a steady-power ride when neither the plan nor the interval tells one. */
const DEFAULT_STEADY_PCT = 65;

/** A voice interval's energy target starts counting this much after the interval. */
const VOICE_ENERGY_LAG = 0.5;

export interface GraphBlocks {
  /** A heart-rate interval: the plan is not drawn, the heart-rate band is. */
  heartRateMode: boolean;
  plan: Block[];
  /** Index into `plan` of the block being ridden, drawn in its zone colour. */
  current: number | null;
  overlays: OverlayBlock[];
}

export interface BlockInputs {
  plan: WorkoutPlan | null;
  interval: CurrentInterval;
  intervalElapsed: number;
  scales: Pick<GraphScales, "now" | "w0" | "span">;
}

const hasEnergyTarget = (iv: { kilojouleTarget?: number | null }) => iv.kilojouleTarget != null;

function flatBlock(t0: number, t1: number, iv: PlanInterval): Block {
  return { t0, t1, p0: iv.powerStartPct, p1: endPct(iv) };
}

export function graphBlocks({ plan, interval, intervalElapsed, scales }: BlockInputs): GraphBlocks {
  const none: GraphBlocks = { heartRateMode: false, plan: [], current: null, overlays: [] };
  if (interval.hrTargetLowBpm != null) return { ...none, heartRateMode: true };
  const intervals = plan?.intervals ?? [];
  if (!plan || intervals.length === 0) return none;

  const timeline = planTimeline(intervals, interval.index, intervalElapsed);
  const planY = intervals[timeline.current];
  if (intervals.some((iv) => iv.isVoice)) return voicePlan(plan, timeline, intervalElapsed, scales);
  if (plan.isSteadyPower && !hasEnergyTarget(planY) && planY.intervalType === "steady" && !planY.isFree) {
    const level = plan.steadyPowerPct ?? planY.powerStartPct ?? DEFAULT_STEADY_PCT;
    return { ...none, plan: [{ t0: 0, t1: scales.w0 + scales.span, p0: level, p1: level }] };
  }
  if (hasEnergyTarget(planY)) return energyTarget(plan, timeline, intervalElapsed, scales.now);
  return structured(intervals, timeline, interval.isVoiceInterval === true);
}

/** The energy block of the interval being ridden, growing with the interval's time. */
function liveEnergyBlock(iv: PlanInterval, start: number, intervalElapsed: number): OverlayBlock {
  return { t0: start, t1: start + Math.max(0, intervalElapsed), p0: iv.powerStartPct, p1: endPct(iv), kind: "kj-live" };
}

/** A plan with voice intervals: the plan without them, merged, and the voice intervals over it. */
function voicePlan(
  plan: WorkoutPlan,
  timeline: PlanTimeline,
  intervalElapsed: number,
  scales: BlockInputs["scales"],
): GraphBlocks {
  const { intervals } = plan;
  const { current: y, starts, durations } = timeline;
  const planY = intervals[y];
  const into = starts[y] + Math.max(0, intervalElapsed);
  const planTimeNow = planY.isVoice && hasEnergyTarget(planY) ? Math.max(starts[y], into - VOICE_ENERGY_LAG) : into;

  const merged = mergeContinuousIntervals(plan.baseIntervals ?? intervals.filter((iv) => !iv.isVoice));
  const blocks: Block[] = [];
  let current: number | null = null;
  let s = 0;
  merged.forEach((iv, i) => {
    const last = i === merged.length - 1;
    let end = s + iv.durationSeconds;
    if (last) {
      end = Math.max(end, planTimeNow);
      if (plan.isSteadyPower && plan.isBaseRide) end = Math.max(end, scales.w0 + scales.span);
    }
    if (!iv.isFree) {
      if (current === null && s <= planTimeNow && (planTimeNow < end || last)) current = blocks.length;
      blocks.push(flatBlock(s, end, iv));
    }
    s += iv.durationSeconds;
  });

  const overlays: OverlayBlock[] = [];
  intervals.forEach((iv, i) => {
    if (!iv.isVoice) return;
    const span = { t0: starts[i], t1: starts[i] + durations[i], p0: iv.powerStartPct, p1: endPct(iv) };
    if (!hasEnergyTarget(iv)) overlays.push({ ...span, kind: "voice" });
    else if (i === y) overlays.push(liveEnergyBlock(iv, starts[i], intervalElapsed));
    else if (i < y) overlays.push({ ...span, kind: "kj" });
  });
  return { heartRateMode: false, plan: blocks, current, overlays };
}

/** An energy-target interval: the plan as planned, and the energy block growing over it. */
function energyTarget(plan: WorkoutPlan, timeline: PlanTimeline, intervalElapsed: number, now: number): GraphBlocks {
  const blocks: Block[] = [];
  let t = 0;
  for (const iv of plan.baseIntervals ?? plan.intervals) {
    const t1 = t + iv.durationSeconds;
    if (!iv.isFree) blocks.push({ t0: t, t1, p0: iv.powerStartPct, p1: iv.powerEndPct });
    t = t1;
  }
  const found = blocks.findIndex((b) => b.t0 <= now && now < b.t1);
  const y = timeline.current;
  return {
    heartRateMode: false,
    plan: blocks,
    current: found < 0 ? null : found,
    overlays: [liveEnergyBlock(plan.intervals[y], timeline.starts[y], intervalElapsed)],
  };
}

/** A structured workout: one block per interval, the current one stretched while it is overrun. */
function structured(intervals: PlanInterval[], timeline: PlanTimeline, voiceNow: boolean): GraphBlocks {
  const { current: y, starts, durations } = timeline;
  const blocks: Block[] = [];
  const overlays: OverlayBlock[] = [];
  let current: number | null = null;
  intervals.forEach((iv, i) => {
    if (iv.isFree) return;
    const block = flatBlock(starts[i], starts[i] + durations[i], iv);
    if (hasEnergyTarget(iv)) overlays.push({ ...block, kind: "kj" });
    else if (i === y && voiceNow) overlays.push({ ...block, kind: "voice" });
    else {
      if (i === y) current = blocks.length;
      blocks.push(block);
    }
  });
  return { heartRateMode: false, plan: blocks, current, overlays };
}
