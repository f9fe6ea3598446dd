// The contract's HUD groups as this HUD draws them, each with its layout when drawn alone.
import type { HudGroup } from "../hud/layout/hudGroups";
import { aloneLayout } from "./aloneLayout";

export interface GroupAlone {
  /** The HUD's group that holds it: the page's groups are the contract's. */
  drawn: HudGroup;
  className: string;
}

export const GROUPS_ALONE: Readonly<Record<string, GroupAlone>> = {
  progress: { drawn: "progress", className: aloneLayout.progress },
  power: { drawn: "power", className: aloneLayout.power },
  metrics: { drawn: "metrics", className: aloneLayout.metrics },
  time: { drawn: "time", className: aloneLayout.time },
  messages: { drawn: "messages", className: aloneLayout.messages },
  graph: { drawn: "graph", className: aloneLayout.graph },
  map: { drawn: "map", className: aloneLayout.map },
  countdown: { drawn: "countdown", className: aloneLayout.countdown },
};
