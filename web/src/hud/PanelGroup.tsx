import { Fragment, type CSSProperties } from "react";
import { GroupFrame, type ArrangeTarget } from "./arrange/GroupFrame";
import type { GroupContent, PanelGroupName } from "./groupContent";
import { BAND_SHADE } from "./layout/hudGroups";
import { hudRegion, regionClass } from "./layout/regions";
import { PANEL_VIEWS, type PanelContext } from "./panels";
import { RegionBoundary } from "./RegionBoundary";

interface GroupRules {
  /** The region's name in a fault's log line. */
  boundary: string;
  /** Drawn even with no panel in it (the corners and the feed keep their layer). */
  always: boolean;
  /** What draws the group again after a fault. */
  resetKey: (c: PanelContext) => unknown;
}

const byTrainerData = (c: PanelContext) => c.layer.trainerData;

const GROUP_RULES: Record<PanelGroupName, GroupRules> = {
  progress: { boundary: "top-left", always: true, resetKey: byTrainerData },
  power: { boundary: "top-right", always: true, resetKey: byTrainerData },
  metrics: { boundary: "bottom-left", always: true, resetKey: byTrainerData },
  time: { boundary: "bottom-right", always: true, resetKey: byTrainerData },
  messages: { boundary: "message feed", always: true, resetKey: (c) => c.messages },
  map: { boundary: "route map", always: false, resetKey: byTrainerData },
  graph: { boundary: "graph band", always: false, resetKey: (c) => c.snapshot },
};

interface Props {
  group: PanelGroupName;
  content: GroupContent;
  /** Its place when the rider's arrangement places it; else the layout's classes do. */
  style?: CSSProperties;
  /** While the rider arranges the HUD. */
  arrange?: ArrangeTarget | null;
  /** The group's classes where it is drawn alone, instead of its place on the HUD. */
  className?: string;
}

/** One group of the HUD with the panels of the table that show in it now. */
export function PanelGroup({ group, content, style, arrange = null, className }: Props) {
  const rules = GROUP_RULES[group];
  const { context, panels } = content;
  if (panels.length === 0 && !rules.always) return null;
  const region = hudRegion[group];
  return (
    <GroupFrame
      group={group}
      className={className ?? regionClass(region, style !== undefined)}
      style={style}
      arrange={panels.length > 0 ? arrange : null}
      shade={group === "graph" ? BAND_SHADE : undefined}
    >
      <RegionBoundary name={rules.boundary} resetKey={rules.resetKey(context)}>
        {panels.map((key) => (
          <Fragment key={key}>{PANEL_VIEWS[key].view(context)}</Fragment>
        ))}
      </RegionBoundary>
    </GroupFrame>
  );
}
