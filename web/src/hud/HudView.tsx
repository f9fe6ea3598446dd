import { useCallback, useEffect, useMemo, useRef, type CSSProperties } from "react";
import { ArrangeToolbar } from "./arrange/ArrangeToolbar";
import type { ArrangeTarget } from "./arrange/GroupFrame";
import { sampleRide } from "./arrange/sampleRide";
import { useArrangement } from "./arrange/useArrangement";
import { useArrangeMode } from "./arrange/useArrangeMode";
import { useBoxReport } from "./arrange/useBoxReport";
import { useGroupDrag } from "./arrange/useGroupDrag";
import { useSampleStamps } from "./bench/useSampleStamps";
import { useElapsedClock } from "./clocks/useElapsedClock";
import { useHudClock } from "./clocks/useHudClock";
import { usePreStartCountdown } from "./clocks/usePreStartCountdown";
import { useRemainingClock } from "./clocks/useRemainingClock";
import { useMessageFeed } from "./feed/useMessageFeed";
import { CountdownGroup } from "./CountdownGroup";
import { countdownContent, groupContent, type PanelGroupName } from "./groupContent";
import { HudOverlay } from "./HudOverlay";
import { arrangeGroups, placeToStore } from "./layout/arrangedLayout";
import type { Box } from "./layout/box";
import { type HudGroup } from "./layout/hudGroups";
import { hudScale } from "./layout/hudSize";
import { groupStyle } from "./layout/groupStyle";
import { useFittedScale, useScreenSize } from "./layout/useFittedScale";
import { useGroupSizes } from "./layout/useGroupSizes";
import { useHudSize } from "./layout/useHudSize";
import { PanelGroup } from "./PanelGroup";
import type { PanelContext } from "./panels";
import { RegionBoundary } from "./RegionBoundary";
import { SignedOutNotice } from "./SignedOutNotice";
import { useHudState } from "./state/useHudState";
import { usePanelVisibility } from "./state/usePanelVisibility";
import { rememberedInterval, tileLayer } from "./tiles/tileLayer";

const OVERLAY_GROUPS: readonly PanelGroupName[] = ["progress", "power", "metrics", "time", "messages"];

/** The heads-up display of the live ride: a transparent layer with the ride drawn near its edges. */
export function HudView() {
  const state = useHudState();
  const visibility = usePanelVisibility();
  const size = useHudSize();
  const arrange = useArrangeMode();
  const arrangement = useArrangement(arrange.display);
  const root = useRef<HTMLDivElement>(null);
  const screen = useScreenSize();
  const sizes = useGroupSizes(root);
  const fit = useFittedScale(sizes, screen, hudScale(size));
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

  const mapFits = fit.mapScale > 0;
  const live: PanelContext = {
    layer,
    snapshot: state.snapshot,
    clocks: { now, rideElapsed, intervalElapsed, remaining, countdown },
    messages,
    remembered: rememberedInterval(state),
    fthr: state.fthr,
    mapFits,
  };
  const sampled = useMemo(() => (arrange.arranging ? sampleRide(mapFits) : null), [arrange.arranging, mapFits]);

  const { places, move, reset } = arrangement;
  const placements = useMemo(
    () => arrangeGroups([...sizes].map(([group, s]) => ({ group, size: s })), places, screen, fit),
    [sizes, places, screen, fit],
  );
  const onDrop = useCallback(
    (group: HudGroup, box: Box) => move(group, placeToStore(group, box, screen, fit)),
    [move, screen, fit],
  );
  const startDrag = useGroupDrag(root, screen, fit, onDrop);
  useBoxReport(root, arrange.arranging);
  useEscapeKey(arrange.arranging, arrange.done);

  const styleOf = (group: HudGroup): CSSProperties | undefined => groupStyle(group, placements, places, screen, fit);
  const target = (group: HudGroup, isSample: boolean): ArrangeTarget | null =>
    arrange.arranging ? { sample: isSample, onPointerDown: (e) => startDrag(group, e) } : null;
  const panelGroup = (group: PanelGroupName) => {
    const content = groupContent(group, visibility, live, sampled);
    return <PanelGroup key={group} group={group} content={content} style={styleOf(group)} arrange={target(group, content.sample)} />;
  };
  const counting = countdownContent(countdown, sampled);
  const graphBox = placements?.find((p) => p.group === "graph")?.box;

  return (
    <div
      data-view="hud"
      ref={root}
      data-hud-size={size}
      data-arranging={arrange.arranging || undefined}
      className="w-screen h-screen overflow-hidden bg-transparent pointer-events-none"
      style={{ "--hud-scale": fit.scale, "--map-scale": fit.mapScale } as CSSProperties}
    >
      <HudOverlay>
        {OVERLAY_GROUPS.map(panelGroup)}
        <RegionBoundary name="countdown" resetKey={countdown}>
          {counting && <CountdownGroup content={counting} style={styleOf("countdown")} arrange={target("countdown", counting.sample)} />}
        </RegionBoundary>
        {panelGroup("map")}
      </HudOverlay>
      {panelGroup("graph")}
      {arrange.arranging && (
        <ArrangeToolbar atBottom={graphBox !== undefined && graphBox.y < 48} onDone={arrange.done} onReset={reset} />
      )}
      {state.signedOut && <SignedOutNotice />}
    </div>
  );
}

/** Escape leaves arrange mode, wherever the desktop lets the HUD have the keyboard. */
function useEscapeKey(arranging: boolean, done: () => void) {
  useEffect(() => {
    if (!arranging) return;
    const onKey = (e: KeyboardEvent) => {
      if (e.key === "Escape") done();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [arranging, done]);
}
