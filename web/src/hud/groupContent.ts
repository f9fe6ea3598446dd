// What each group draws: the live ride's panels; while the rider arranges the HUD, the sample
// ride's wherever no live ride draws anything (everywhere when no ride runs).
import type { SampleRide } from "./arrange/sampleRide";
import type { Countdown } from "./clocks/usePreStartCountdown";
import type { HudGroup } from "./layout/hudGroups";
import { shownPanels, type PanelContext, type PanelKey } from "./panels";
import type { Visibility } from "./state/visibility";

/** A group of panels: every group but the count-down. */
export type PanelGroupName = Exclude<HudGroup, "countdown">;

export interface GroupContent {
  context: PanelContext;
  panels: PanelKey[];
  /** Drawn from the sample ride. */
  sample: boolean;
}

/** Whether a ride is on: started, resumed or paused, as opposed to none yet or one that ended. */
export const rideOn = (c: PanelContext) => c.layer.running || c.snapshot.rideState === "paused";

export function groupContent(
  group: PanelGroupName,
  visibility: Visibility,
  live: PanelContext,
  sample: SampleRide | null,
): GroupContent {
  const panels = shownPanels(group, visibility, live);
  if (!sample || (rideOn(live) && panels.length > 0)) return { context: live, panels, sample: false };
  const context = group === "map" ? sample.route : sample.workout;
  const samplePanels = shownPanels(group, visibility, context);
  return samplePanels.length > 0
    ? { context, panels: samplePanels, sample: true }
    : { context: live, panels: [], sample: false };
}

export interface CountdownContent {
  countdown: Countdown;
  sample: boolean;
}

export function countdownContent(live: Countdown | null, sample: SampleRide | null): CountdownContent | null {
  if (live) return { countdown: live, sample: false };
  return sample ? { countdown: sample.workout.clocks.countdown!, sample: true } : null;
}
