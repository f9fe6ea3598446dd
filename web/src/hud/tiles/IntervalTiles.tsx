import { IntervalTile } from "./IntervalTile";
import { NextIntervalTile } from "./NextIntervalTile";
import { hidesNextDuration, nextIntervalText } from "./nextIntervalText";
import type { TileLayer } from "./tileLayer";
import { countsUp, hidesIntervalTiles, nextPlanInterval } from "./tileRules";

interface Props {
  layer: TileLayer;
  intervalElapsed: number;
  /** Null before the first remaining-time sample. */
  remaining: number | null;
}

/** The top-left group of a workout ride: the current interval and the next one. */
export function IntervalTiles({ layer, intervalElapsed, remaining }: Props) {
  const { interval, workoutPlan } = layer;
  if (!interval || hidesIntervalTiles(interval, workoutPlan)) return null;
  const next = nextPlanInterval(interval, workoutPlan);
  return (
    <>
      <IntervalTile
        interval={interval}
        intervalKilojoules={layer.trainerData?.intervalKilojoules}
        intervalElapsed={intervalElapsed}
        durationSeconds={countsUp(interval, workoutPlan) ? intervalElapsed : (remaining ?? 0)}
      />
      {next && <NextIntervalTile text={nextIntervalText(next, layer.ftp, hidesNextDuration(workoutPlan))} />}
    </>
  );
}
