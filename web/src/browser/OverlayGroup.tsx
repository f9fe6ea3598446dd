import type { CSSProperties } from "react";
import { PreStartCountdown } from "../hud/clocks/PreStartCountdown";
import { groupContent } from "../hud/groupContent";
import type { HudInputs } from "../hud/HudScreen";
import { hudScale } from "../hud/layout/hudSize";
import { PanelGroup } from "../hud/PanelGroup";
import { usePanelContext } from "../hud/usePanelContext";
import { aloneLayout } from "./aloneLayout";
import type { GroupAlone } from "./groupsAlone";

/** One group of the HUD alone, at the page's top left and as large as its content. */
export function OverlayGroup({ name, alone, state, visibility, size, units }: HudInputs & { name: string; alone: GroupAlone }) {
  const scale = hudScale(size);
  const context = usePanelContext(state, true, units);
  const countdown = context.clocks.countdown;
  return (
    <div
      data-view="overlay-group"
      data-group={name}
      className={aloneLayout.wrapper}
      style={{ "--hud-scale": scale, "--map-scale": scale } as CSSProperties}
    >
      {alone.drawn === "countdown" ? (
        countdown && <PreStartCountdown countdown={countdown} />
      ) : (
        <PanelGroup group={alone.drawn} content={groupContent(alone.drawn, visibility, context, null)} className={alone.className} />
      )}
    </div>
  );
}
