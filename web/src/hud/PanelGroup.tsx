import { Fragment } from "react";
import { hudRegion } from "./layout/regions";
import { PANEL_VIEWS, shownPanels, type HudGroup, type PanelContext, type PanelKey } from "./panels";
import { RegionBoundary } from "./RegionBoundary";

interface GroupPlace {
  className: string;
  /** The region's name in a fault's log line. */
  boundary: string;
  /** Drawn even with no panel in it (the corners and the feed keep their layer). */
  always: boolean;
  /** Whether the group's element carries `data-hud-group`. */
  marked: boolean;
  /** What draws the group again after a fault. */
  resetKey: (c: PanelContext) => unknown;
}

const byTrainerData = (c: PanelContext) => c.layer.trainerData;

const GROUP_PLACES: Record<HudGroup, GroupPlace> = {
  "top-left": { className: hudRegion.topLeft, boundary: "top-left", always: true, marked: true, resetKey: byTrainerData },
  "top-right": { className: hudRegion.topRight, boundary: "top-right", always: true, marked: true, resetKey: byTrainerData },
  "bottom-left": { className: hudRegion.bottomLeft, boundary: "bottom-left", always: true, marked: true, resetKey: byTrainerData },
  "bottom-right": { className: hudRegion.bottomRight, boundary: "bottom-right", always: true, marked: true, resetKey: byTrainerData },
  "message-feed": {
    className: hudRegion.bottomCentre,
    boundary: "message feed",
    always: true,
    marked: true,
    resetKey: (c) => c.messages,
  },
  "route-map": { className: hudRegion.routeMap, boundary: "route map", always: false, marked: true, resetKey: byTrainerData },
  "graph-band": { className: hudRegion.bottomBand, boundary: "graph band", always: false, marked: false, resetKey: (c) => c.snapshot },
};

interface Props {
  group: HudGroup;
  visibility: Readonly<Record<PanelKey, boolean>>;
  context: PanelContext;
  /** The group's classes where it is drawn alone, instead of its place on the HUD. */
  className?: string;
}

/** One group of the HUD with the panels of the table that show in it now. */
export function PanelGroup({ group, visibility, context, className }: Props) {
  const place = GROUP_PLACES[group];
  const keys = shownPanels(group, visibility, context);
  if (keys.length === 0 && !place.always) return null;
  return (
    <div
      data-hud-group={place.marked ? group : undefined}
      data-hud-drawn={place.marked ? undefined : group}
      className={className ?? place.className}
    >
      <RegionBoundary name={place.boundary} resetKey={place.resetKey(context)}>
        {keys.map((key) => (
          <Fragment key={key}>{PANEL_VIEWS[key].view(context)}</Fragment>
        ))}
      </RegionBoundary>
    </div>
  );
}
