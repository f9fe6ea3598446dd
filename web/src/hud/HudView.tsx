import { useMemo, useRef, type CSSProperties } from "react";
import { useSampleStamps } from "./bench/useSampleStamps";
import { RideGraph } from "./graph/RideGraph";
import { HudOverlay } from "./HudOverlay";
import { hudRegion, showsElevationProfile, showsRideGraph } from "./layout/regions";
import { RegionBoundary } from "./RegionBoundary";
import { ElevationProfile } from "./route/ElevationProfile";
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

  const remembered = rememberedInterval(state);
  const graph = showsRideGraph(visibility, layer, remembered);
  const profile = showsElevationProfile(visibility, layer);

  return (
    <div
      data-view="hud"
      ref={root}
      data-hud-size={size}
      className="w-screen h-screen overflow-hidden bg-transparent pointer-events-none"
      style={{ "--hud-scale": fit.scale, "--map-scale": fit.mapScale } as CSSProperties}
    >
      <HudOverlay
        layer={layer}
        visibility={visibility}
        clocks={{ now, rideElapsed, intervalElapsed, remaining, countdown }}
        messages={messages}
        mapFits={fit.mapScale > 0}
      />
      {(graph || profile) && (
        <div className={hudRegion.bottomBand}>
          <RegionBoundary name="graph band" resetKey={state.snapshot}>
            {graph && remembered && (
              <RideGraph
                plan={layer.workoutPlan}
                interval={remembered}
                intervalElapsed={intervalElapsed}
                rideElapsed={rideElapsed}
                ghosts={state.snapshot.ghostIntervals}
                sparkline={state.snapshot.sparkline}
                fthr={state.fthr}
                now={now}
              />
            )}
            {profile && <ElevationProfile routePlan={layer.routePlan} trainerData={td} />}
          </RegionBoundary>
        </div>
      )}
      {state.signedOut && <SignedOutNotice />}
    </div>
  );
}
