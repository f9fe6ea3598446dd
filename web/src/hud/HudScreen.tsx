import { useCallback, useEffect, useMemo, useRef, type CSSProperties } from "react";
import type { Units } from "../core/units/units";
import { ArrangeToolbar } from "./arrange/ArrangeToolbar";
import type { ArrangeTarget } from "./arrange/GroupFrame";
import { sampleRide } from "./arrange/sampleRide";
import { useBoxReport } from "./arrange/useBoxReport";
import { useGroupDrag } from "./arrange/useGroupDrag";
import { CountdownGroup } from "./CountdownGroup";
import { countdownContent, groupContent, type PanelGroupName } from "./groupContent";
import { HudOverlay } from "./HudOverlay";
import type { Place } from "./layout/anchoring";
import { arrangeGroups, placeToStore } from "./layout/arrangedLayout";
import type { Places } from "./layout/arrangement";
import type { Box } from "./layout/box";
import { groupStyle } from "./layout/groupStyle";
import type { HudGroup } from "./layout/hudGroups";
import { hudScale, type HudSize } from "./layout/hudSize";
import { useFittedScale, useScreenSize } from "./layout/useFittedScale";
import { useGroupSizes } from "./layout/useGroupSizes";
import { PanelGroup } from "./PanelGroup";
import { RegionBoundary } from "./RegionBoundary";
import { SignedOutNotice } from "./SignedOutNotice";
import type { HudState } from "./state/hudState";
import type { Visibility } from "./state/visibility";
import { usePanelContext } from "./usePanelContext";

/** What the HUD draws from: the ride, the rider's panels, size and units. */
export interface HudInputs {
  state: HudState;
  visibility: Visibility;
  size: HudSize;
  units: Units;
}

/** Arranging the groups: the HUD window's alone. */
export interface HudArrangement {
  arranging: boolean;
  move(group: HudGroup, place: Place): void;
  reset(): void;
  /** Leaves arrange mode. */
  done(): void;
}

const OVERLAY_GROUPS: readonly PanelGroupName[] = ["progress", "power", "metrics", "time", "messages"];

/**
 * The whole HUD drawn from its inputs, wherever they come from (the bridge in the HUD window, the
 * live feed in a browser): a transparent layer with the ride drawn near its edges, or at the
 * `places` the rider arranged the groups in. With `arrangement` it also tells the host what it draws, and while
 * arranging outlines the groups for the pointer, fills those the ride leaves empty with the sample
 * ride and shows the toolbar.
 */
export function HudScreen({
  state,
  visibility,
  size,
  units,
  places = NO_PLACES,
  arrangement,
}: HudInputs & { places?: Places; arrangement?: HudArrangement }) {
  const root = useRef<HTMLDivElement>(null);
  const screen = useScreenSize();
  const sizes = useGroupSizes(root);
  const fit = useFittedScale(sizes, screen, hudScale(size));
  const mapFits = fit.mapScale > 0;
  const live = usePanelContext(state, mapFits, units);
  const arranging = arrangement?.arranging ?? false;
  const sampled = useMemo(() => (arranging ? sampleRide(mapFits, units) : null), [arranging, mapFits, units]);

  const move = arrangement?.move;
  const placements = useMemo(
    () =>
      arrangeGroups(
        [...sizes].map(([group, s]) => ({ group, size: s })),
        places,
        screen,
        fit,
      ),
    [sizes, places, screen, fit],
  );
  const onDrop = useCallback(
    (group: HudGroup, box: Box) => move?.(group, placeToStore(group, box, screen, fit)),
    [move, screen, fit],
  );
  const startDrag = useGroupDrag(root, screen, fit, onDrop);
  useBoxReport(root, arranging, arrangement !== undefined);
  useEscapeKey(arranging, arrangement?.done);

  const styleOf = (group: HudGroup): CSSProperties | undefined => groupStyle(group, placements, places, screen, fit);
  const target = (group: HudGroup, isSample: boolean): ArrangeTarget | null =>
    arranging ? { sample: isSample, onPointerDown: (e) => startDrag(group, e) } : null;
  const panelGroup = (group: PanelGroupName) => {
    const content = groupContent(group, visibility, live, sampled);
    return (
      <PanelGroup
        key={group}
        group={group}
        content={content}
        style={styleOf(group)}
        arrange={target(group, content.sample)}
      />
    );
  };
  const counting = countdownContent(live.clocks.countdown, sampled);
  const graphBox = placements?.find((p) => p.group === "graph")?.box;

  return (
    <div
      data-view="hud"
      ref={root}
      data-hud-size={size}
      data-arranging={arranging || undefined}
      className="w-screen h-screen overflow-hidden bg-transparent pointer-events-none"
      style={{ "--hud-scale": fit.scale, "--map-scale": fit.mapScale } as CSSProperties}
    >
      <HudOverlay>
        {OVERLAY_GROUPS.map(panelGroup)}
        <RegionBoundary name="countdown" resetKey={live.clocks.countdown}>
          {counting && (
            <CountdownGroup
              content={counting}
              style={styleOf("countdown")}
              arrange={target("countdown", counting.sample)}
            />
          )}
        </RegionBoundary>
        {panelGroup("map")}
      </HudOverlay>
      {panelGroup("graph")}
      {arrangement && arranging && (
        <ArrangeToolbar
          atBottom={graphBox !== undefined && graphBox.y < 48}
          onDone={arrangement.done}
          onReset={arrangement.reset}
        />
      )}
      {state.signedOut && <SignedOutNotice />}
    </div>
  );
}

const NO_PLACES: Places = {};

/** Escape leaves arrange mode, wherever the desktop lets the HUD have the keyboard. */
function useEscapeKey(arranging: boolean, done: (() => void) | undefined) {
  useEffect(() => {
    if (!arranging || !done) return;
    const onKey = (e: KeyboardEvent) => {
      if (e.key === "Escape") done();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [arranging, done]);
}
