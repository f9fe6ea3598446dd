import type { CSSProperties } from "react";
import { PreStartCountdown } from "../hud/clocks/PreStartCountdown";
import { groupContent } from "../hud/groupContent";
import type { HudInputs } from "../hud/HudScreen";
import type { HudGroup } from "../hud/layout/hudGroups";
import { hudScale } from "../hud/layout/hudSize";
import { PanelGroup } from "../hud/PanelGroup";
import { usePanelContext } from "../hud/usePanelContext";
import { aloneLayout } from "./aloneLayout";

/** One group of the HUD alone, at the page's top left and as large as its content. */
export function OverlayGroup({ group, state, visibility, size, units }: HudInputs & { group: HudGroup }) {
  const scale = hudScale(size);
  const context = usePanelContext(state, true, units);
  const countdown = context.clocks.countdown;
  return (
    <div
      data-view="overlay-group"
      data-group={group}
      className={aloneLayout.wrapper}
      style={{ "--hud-scale": scale, "--map-scale": scale } as CSSProperties}
    >
      {group === "countdown" ? (
        countdown && <PreStartCountdown countdown={countdown} />
      ) : (
        <PanelGroup
          group={group}
          content={groupContent(group, visibility, context, null)}
          className={aloneLayout[group]}
        />
      )}
    </div>
  );
}
