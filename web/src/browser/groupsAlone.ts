// The contract's HUD groups as this HUD draws them, each with its layout when drawn alone.
import type { HudGroup } from "../hud/panels";
import { aloneLayout } from "./aloneLayout";

export interface GroupAlone {
  /** The HUD's group that holds it, or the pre-start count-down. */
  drawn: HudGroup | "countdown";
  className: string;
}

export const GROUPS_ALONE: Readonly<Record<string, GroupAlone>> = {
  progress: { drawn: "top-left", className: aloneLayout.progress },
  power: { drawn: "top-right", className: aloneLayout.power },
  metrics: { drawn: "bottom-left", className: aloneLayout.metrics },
  time: { drawn: "bottom-right", className: aloneLayout.time },
  messages: { drawn: "message-feed", className: aloneLayout.messages },
  graph: { drawn: "graph-band", className: aloneLayout.graph },
  map: { drawn: "route-map", className: aloneLayout.map },
  countdown: { drawn: "countdown", className: aloneLayout.countdown },
};
