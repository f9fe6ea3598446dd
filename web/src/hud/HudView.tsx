import { useMemo, useRef, type CSSProperties } from "react";
import { useSampleStamps } from "./bench/useSampleStamps";
import { HudOverlay } from "./HudOverlay";
import { PanelGroup } from "./PanelGroup";
import type { PanelContext } from "./panels";
import { SignedOutNotice } from "./SignedOutNotice";
import { rememberedInterval, tileLayer } from "./tiles/tileLayer";
import { useElapsedClock } from "./clocks/useElapsedClock";
import { useHudClock } from "./clocks/useHudClock";
import { hudScale } from "./layout/hudSize";
import { useHudSize } from "./layout/useHudSize";
import { useFittedScale } from "./layout/useFittedScale";
import { useHudState } from "./state/useHudState";
import { useMessageFeed } from "./feed/useMessageFeed";
import { usePanelVisibility } from "./state/usePanelVisibility";
import { usePreStartCountdown } from "./clocks/usePreStartCountdown";
import { useRemainingClock } from "./clocks/useRemainingClock";
import { useDrawnBoxReport } from "./useDrawnBoxReport";

/** The heads-up display of the live ride: a transparent layer with the ride drawn near its edges. */
export function HudView() {
  const state = useHudState();
  const visibility = usePanelVisibility();
  const size = useHudSize();
  const root = useRef<HTMLDivElement>(null);
  const fit = useFittedScale(root, hudScale(size));
  const layer = tileLayer(state);
  const { trainerData: td, interval } = state.snapshot;

  const sample = useMemo(() => (td ? JSON.stringify(td) : null), [td]);
  const now = useHudClock(layer.running, sample);
  const rideElapsed = useElapsedClock(layer.running, now, td?.elapsedSeconds);
  const intervalElapsed = useElapsedClock(layer.running, now, td?.intervalElapsedSeconds, interval?.intervalElapsedSeconds);
  const remaining = useRemainingClock(layer.running, now, td?.intervalRemainingSeconds);
  const countdown = usePreStartCountdown(td?.countdownSeconds, td?.countdownNextLabel);
  const messages = useMessageFeed(layer.events);
  useSampleStamps(td?.elapsedSeconds);
  useDrawnBoxReport(root);

  const context: PanelContext = {
    layer,
    snapshot: state.snapshot,
    clocks: { now, rideElapsed, intervalElapsed, remaining, countdown },
    messages,
    remembered: rememberedInterval(state),
    fthr: state.fthr,
    mapFits: fit.mapScale > 0,
  };

  return (
    <div
      data-view="hud"
      ref={root}
      data-hud-size={size}
      className="w-screen h-screen overflow-hidden bg-transparent pointer-events-none"
      style={{ "--hud-scale": fit.scale, "--map-scale": fit.mapScale } as CSSProperties}
    >
      <HudOverlay visibility={visibility} context={context} />
      <PanelGroup group="graph-band" visibility={visibility} context={context} />
      {state.signedOut && <SignedOutNotice />}
    </div>
  );
}
