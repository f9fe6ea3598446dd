import { PreStartCountdown } from "./clocks/PreStartCountdown";
import { PanelGroup } from "./PanelGroup";
import type { PanelContext } from "./panels";
import { RegionBoundary } from "./RegionBoundary";
import type { Visibility } from "./state/visibility";

interface Props {
  visibility: Visibility;
  context: PanelContext;
}

/** The groups in the four corners, the message feed, the pre-start countdown and the route map. */
export function HudOverlay({ visibility, context }: Props) {
  return (
    <div data-testid="hud-overlay" className="fixed inset-0 z-50 pointer-events-none font-mono text-plum">
      <PanelGroup group="top-left" visibility={visibility} context={context} />
      <PanelGroup group="top-right" visibility={visibility} context={context} />
      <PanelGroup group="bottom-left" visibility={visibility} context={context} />
      <PanelGroup group="bottom-right" visibility={visibility} context={context} />
      <PanelGroup group="message-feed" visibility={visibility} context={context} />
      <RegionBoundary name="countdown" resetKey={context.clocks.countdown}>
        <PreStartCountdown countdown={context.clocks.countdown} />
      </RegionBoundary>
      <PanelGroup group="route-map" visibility={visibility} context={context} />
    </div>
  );
}
