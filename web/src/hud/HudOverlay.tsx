import { ElapsedTimeTile } from "./ElapsedTimeTile";
import { IntervalTiles } from "./IntervalTiles";
import { hudRegion, showsRouteMap } from "./layout";
import { MainTiles } from "./MainTiles";
import { MessageFeed } from "./MessageFeed";
import type { FeedMessage } from "./messageFeedState";
import { PreStartCountdown } from "./PreStartCountdown";
import { RideMetricsColumn } from "./RideMetricsColumn";
import { DistanceTile } from "./route/DistanceTile";
import { GradientTile } from "./route/GradientTile";
import { RouteMap } from "./route/RouteMap";
import { CurrentSegmentPanel } from "./route/CurrentSegmentPanel";
import type { TileLayer } from "./tileLayer";
import type { Countdown } from "./usePreStartCountdown";
import type { Visibility } from "./visibility";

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
}

/** The tiles in the four corners, the message feed and the pre-start countdown. */
export function HudOverlay({ layer, visibility: v, clocks, messages }: Props) {
  const { trainerData, routePlan } = layer;
  return (
    <div data-testid="hud-overlay" className="fixed inset-0 z-50 pointer-events-none font-mono text-plum">
      <div className={hudRegion.topLeft}>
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
      </div>
      <div className={hudRegion.topRight}>{v.power && <MainTiles layer={layer} />}</div>
      <div className={hudRegion.bottomLeft}>{v.misc && <RideMetricsColumn layer={layer} />}</div>
      <div className={hudRegion.bottomRight}>{v.totalTime && <ElapsedTimeTile seconds={clocks.rideElapsed} />}</div>
      <div className={hudRegion.bottomCentre}>{v.messages && <MessageFeed messages={messages} />}</div>
      <PreStartCountdown countdown={clocks.countdown} />
      {showsRouteMap(v, layer) && (
        <div className={hudRegion.routeMap}>
          <RouteMap routePlan={routePlan} trainerData={trainerData} />
        </div>
      )}
    </div>
  );
}

