import { ElapsedTimeTile } from "./tiles/ElapsedTimeTile";
import { IntervalTiles } from "./tiles/IntervalTiles";
import { hudRegion, showsRouteMap } from "./layout/regions";
import { MainTiles } from "./tiles/MainTiles";
import { MessageFeed } from "./feed/MessageFeed";
import type { FeedMessage } from "./feed/messageFeedState";
import { PreStartCountdown } from "./clocks/PreStartCountdown";
import { RegionBoundary } from "./RegionBoundary";
import { RideMetricsColumn } from "./tiles/RideMetricsColumn";
import { DistanceTile } from "./route/DistanceTile";
import { GradientTile } from "./route/GradientTile";
import { RouteMap } from "./route/RouteMap";
import { CurrentSegmentPanel } from "./route/CurrentSegmentPanel";
import type { TileLayer } from "./tiles/tileLayer";
import type { Countdown } from "./clocks/usePreStartCountdown";
import type { Visibility } from "./state/visibility";

export interface HudClocks {
  /** Wall-clock ms of the HUD clock's latest tick. */
  now: number;
  rideElapsed: number;
  intervalElapsed: number;
  remaining: number | null;
  countdown: Countdown | null;
}

interface Props {
  layer: TileLayer;
  visibility: Visibility;
  clocks: HudClocks;
  messages: FeedMessage[];
  /** Whether the route map fits beside the HUD's other groups at its size. */
  mapFits: boolean;
}

/** The tiles in the four corners, the message feed and the pre-start countdown. */
export function HudOverlay({ layer, visibility: v, clocks, messages, mapFits }: Props) {
  const { trainerData, routePlan } = layer;
  return (
    <div data-testid="hud-overlay" className="fixed inset-0 z-50 pointer-events-none font-mono text-plum">
      <div data-hud-group="top-left" className={hudRegion.topLeft}>
        <RegionBoundary name="top-left" resetKey={trainerData}>
          {layer.routeRide ? (
            <>
              {v.gradient && <GradientTile trainerData={trainerData} />}
              {v.distance && <DistanceTile routePlan={routePlan} trainerData={trainerData} />}
              {v.segment && <CurrentSegmentPanel routePlan={routePlan} trainerData={trainerData} tick={clocks.now} />}
            </>
          ) : (
            v.intervals && (
              <IntervalTiles layer={layer} intervalElapsed={clocks.intervalElapsed} remaining={clocks.remaining} />
            )
          )}
        </RegionBoundary>
      </div>
      <div data-hud-group="top-right" className={hudRegion.topRight}>
        <RegionBoundary name="top-right" resetKey={trainerData}>
          {v.power && <MainTiles layer={layer} />}
        </RegionBoundary>
      </div>
      <div data-hud-group="bottom-left" className={hudRegion.bottomLeft}>
        <RegionBoundary name="bottom-left" resetKey={trainerData}>
          {v.misc && <RideMetricsColumn layer={layer} />}
        </RegionBoundary>
      </div>
      <div data-hud-group="bottom-right" className={hudRegion.bottomRight}>
        <RegionBoundary name="bottom-right" resetKey={trainerData}>
          {v.totalTime && <ElapsedTimeTile seconds={clocks.rideElapsed} />}
        </RegionBoundary>
      </div>
      <div data-hud-group="message-feed" className={hudRegion.bottomCentre}>
        <RegionBoundary name="message feed" resetKey={messages}>
          {v.messages && <MessageFeed messages={messages} />}
        </RegionBoundary>
      </div>
      <RegionBoundary name="countdown" resetKey={clocks.countdown}>
        <PreStartCountdown countdown={clocks.countdown} />
      </RegionBoundary>
      {mapFits && showsRouteMap(v, layer) && (
        <div data-hud-group="route-map" className={hudRegion.routeMap}>
          <RegionBoundary name="route map" resetKey={trainerData}>
            <RouteMap routePlan={routePlan} trainerData={trainerData} />
          </RegionBoundary>
        </div>
      )}
    </div>
  );
}

