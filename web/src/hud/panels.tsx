// The HUD's panels as data: for each panel key of the contract, the group of the HUD it is drawn
// in, the rides it belongs to and the view that draws it. The HUD's groups draw their panels from
// this table in its order; the contract (contracts/bridge.json) gives the keys, their tray labels
// and the tray's order, and a test holds this table to it.
//
// Adding a panel: its entry in the contract, its row here with its view, the field its view reads
// in core/records.ts and the value the simulator sends for it.
import type { ReactNode } from "react";
import type { CurrentInterval, RideSnapshot } from "../core/records";
import type { Units } from "../core/units/units";
import type { Countdown } from "./clocks/usePreStartCountdown";
import type { FeedMessage } from "./feed/messageFeedState";
import { MessageFeed } from "./feed/MessageFeed";
import { RideGraph } from "./graph/RideGraph";
import { CurrentSegmentPanel } from "./route/CurrentSegmentPanel";
import { DistanceTile } from "./route/DistanceTile";
import { ElevationProfile } from "./route/ElevationProfile";
import { GradientTile } from "./route/GradientTile";
import { RouteMap } from "./route/RouteMap";
import { ElapsedTimeTile } from "./tiles/ElapsedTimeTile";
import { IntervalTiles } from "./tiles/IntervalTiles";
import { MainTiles } from "./tiles/MainTiles";
import { RideMetricsColumn } from "./tiles/RideMetricsColumn";
import type { TileLayer } from "./tiles/tileLayer";
import type { HudGroup as LayoutGroup } from "./layout/hudGroups";

/** The groups panels are drawn in: every group of the HUD but the count-down (layout/hudGroups.ts). */
export type HudGroup = Exclude<LayoutGroup, "countdown">;

/** The HUD's clocks as the panels show them. */
export interface HudClocks {
  /** Wall-clock ms of the HUD clock's latest tick. */
  now: number;
  rideElapsed: number;
  intervalElapsed: number;
  remaining: number | null;
  countdown: Countdown | null;
}

/** What a panel's view and its condition read. */
export interface PanelContext {
  layer: TileLayer;
  snapshot: RideSnapshot;
  clocks: HudClocks;
  messages: FeedMessage[];
  /** The interval the ride graph places, kept across a gap in the feed. */
  remembered: CurrentInterval | null;
  fthr: number | null;
  /** Whether the route map fits beside the HUD's other groups at its size. */
  mapFits: boolean;
  /** The rider's units for distances and elevations. */
  units: Units;
}

export interface PanelView {
  group: HudGroup;
  /** The rides it is drawn in: workouts, route rides or both. */
  rides: "workout" | "route" | "any";
  /** What it needs besides its ride, if anything. */
  needs?: (c: PanelContext) => boolean;
  view: (c: PanelContext) => ReactNode;
}

export const PANEL_VIEWS = {
  power: { group: "power", rides: "any", view: (c) => <MainTiles layer={c.layer} /> },
  totalTime: { group: "time", rides: "any", view: (c) => <ElapsedTimeTile seconds={c.clocks.rideElapsed} /> },
  intervals: {
    group: "progress",
    rides: "workout",
    view: (c) => (
      <IntervalTiles layer={c.layer} intervalElapsed={c.clocks.intervalElapsed} remaining={c.clocks.remaining} />
    ),
  },
  misc: { group: "metrics", rides: "any", view: (c) => <RideMetricsColumn layer={c.layer} /> },
  messages: { group: "messages", rides: "any", view: (c) => <MessageFeed messages={c.messages} /> },
  rideGraph: {
    group: "graph",
    rides: "workout",
    needs: (c) => c.layer.workoutPlan !== null && c.remembered !== null,
    view: (c) =>
      c.remembered && (
        <RideGraph
          plan={c.layer.workoutPlan}
          interval={c.remembered}
          intervalElapsed={c.clocks.intervalElapsed}
          rideElapsed={c.clocks.rideElapsed}
          ghosts={c.snapshot.ghostIntervals}
          sparkline={c.snapshot.sparkline}
          fthr={c.fthr}
          now={c.clocks.now}
        />
      ),
  },
  gradient: { group: "progress", rides: "route", view: (c) => <GradientTile trainerData={c.layer.trainerData} /> },
  distance: {
    group: "progress",
    rides: "route",
    view: (c) => <DistanceTile routePlan={c.layer.routePlan} trainerData={c.layer.trainerData} units={c.units} />,
  },
  segment: {
    group: "progress",
    rides: "route",
    view: (c) => (
      <CurrentSegmentPanel routePlan={c.layer.routePlan} trainerData={c.layer.trainerData} tick={c.clocks.now} />
    ),
  },
  routeMap: {
    group: "map",
    rides: "route",
    // The map also needs the rider's position, and room beside the other groups.
    needs: (c) =>
      c.mapFits &&
      c.layer.routePlan !== null &&
      c.layer.trainerData?.routeLat != null &&
      c.layer.trainerData.routeLon != null,
    view: (c) => <RouteMap routePlan={c.layer.routePlan} trainerData={c.layer.trainerData} units={c.units} />,
  },
  elevationProfile: {
    group: "graph",
    rides: "route",
    needs: (c) => c.layer.routePlan !== null,
    view: (c) => <ElevationProfile routePlan={c.layer.routePlan} trainerData={c.layer.trainerData} units={c.units} />,
  },
} satisfies Record<string, PanelView>;

/** One of the contract's panel keys. */
export type PanelKey = keyof typeof PANEL_VIEWS;

const PANEL_ENTRIES = Object.entries(PANEL_VIEWS) as [PanelKey, PanelView][];

/** Whether a panel is drawn now: chosen in the tray, of this kind of ride, and with what it needs. */
export function panelShows(key: PanelKey, visibility: Readonly<Record<PanelKey, boolean>>, c: PanelContext): boolean {
  const panel: PanelView = PANEL_VIEWS[key];
  const ride = c.layer.routeRide ? "route" : "workout";
  return visibility[key] && (panel.rides === "any" || panel.rides === ride) && (panel.needs?.(c) ?? true);
}

/** The panels of a group that are drawn now, in the table's order. */
export function shownPanels(
  group: HudGroup,
  visibility: Readonly<Record<PanelKey, boolean>>,
  c: PanelContext,
): PanelKey[] {
  return PANEL_ENTRIES.filter(([key, panel]) => panel.group === group && panelShows(key, visibility, c)).map(
    ([key]) => key,
  );
}
