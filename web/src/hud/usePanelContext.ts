import { useMemo } from "react";
import type { Units } from "../core/units/units";
import { useElapsedClock } from "./clocks/useElapsedClock";
import { useHudClock } from "./clocks/useHudClock";
import { usePreStartCountdown } from "./clocks/usePreStartCountdown";
import { useRemainingClock } from "./clocks/useRemainingClock";
import { useMessageFeed } from "./feed/useMessageFeed";
import type { PanelContext } from "./panels";
import type { HudState } from "./state/hudState";
import { rememberedInterval, tileLayer } from "./tiles/tileLayer";

/** What the HUD's panels draw from the ride state and the rider's units: the tile layer, the clocks it runs and the message feed. */
export function usePanelContext(state: HudState, mapFits: boolean, units: Units): PanelContext {
  const layer = tileLayer(state);
  const { trainerData: td, interval } = state.snapshot;

  const sample = useMemo(() => (td ? JSON.stringify(td) : null), [td]);
  const now = useHudClock(layer.running, sample);
  const rideElapsed = useElapsedClock(layer.running, now, td?.elapsedSeconds);
  const intervalElapsed = useElapsedClock(
    layer.running,
    now,
    td?.intervalElapsedSeconds,
    interval?.intervalElapsedSeconds,
  );
  const remaining = useRemainingClock(layer.running, now, td?.intervalRemainingSeconds);
  const countdown = usePreStartCountdown(td?.countdownSeconds, td?.countdownNextLabel);
  const messages = useMessageFeed(layer.events);

  return {
    layer,
    snapshot: state.snapshot,
    clocks: { now, rideElapsed, intervalElapsed, remaining, countdown },
    messages,
    remembered: rememberedInterval(state),
    fthr: state.fthr,
    mapFits,
    units,
  };
}
