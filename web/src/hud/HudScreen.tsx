import { useRef, type CSSProperties } from "react";
import { HudOverlay } from "./HudOverlay";
import { PanelGroup } from "./PanelGroup";
import { SignedOutNotice } from "./SignedOutNotice";
import { hudScale, type HudSize } from "./layout/hudSize";
import { useFittedScale } from "./layout/useFittedScale";
import type { Units } from "../core/units/units";
import type { HudState } from "./state/hudState";
import type { Visibility } from "./state/visibility";
import { usePanelContext } from "./usePanelContext";
import { useDrawnBoxReport } from "./useDrawnBoxReport";

/** What the HUD draws from: the ride, the rider's panels, size and units. */
export interface HudInputs {
  state: HudState;
  visibility: Visibility;
  size: HudSize;
  units: Units;
}

/**
 * The whole HUD drawn from its inputs, wherever they come from (the bridge in the HUD window, the
 * live feed in a browser): a transparent layer with the ride drawn near its edges. In the HUD
 * window it also tells the host what it draws (`reportsDrawnBoxes`).
 */
export function HudScreen({ state, visibility, size, units, reportsDrawnBoxes = false }: HudInputs & { reportsDrawnBoxes?: boolean }) {
  const root = useRef<HTMLDivElement>(null);
  const fit = useFittedScale(root, hudScale(size));
  useDrawnBoxReport(root, reportsDrawnBoxes);
  const context = usePanelContext(state, fit.mapScale > 0, units);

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
