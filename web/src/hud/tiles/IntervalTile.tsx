import { DurationValue } from "./DurationValue";
import { formatClock, formatMetric } from "./format";
import { MetricValue } from "./MetricValue";
import { Tile } from "./Tile";
import type { CurrentInterval } from "../../core/records";

interface Props {
  interval: CurrentInterval;
  /** Energy done in the interval, for an energy-target interval. */
  intervalKilojoules: number | null | undefined;
  intervalElapsed: number;
  /** The seconds the duration shows: counting up or down by the interval rules. */
  durationSeconds: number;
}

/** The current interval: its title, then its energy and clock or its time. */
export function IntervalTile({ interval, intervalKilojoules, intervalElapsed, durationSeconds }: Props) {
  return (
    <Tile>
      <span className="font-sans text-17 font-medium leading-tight text-plum normal-case">
        {interval.label || "Interval"}
      </span>
      {interval.kilojouleTarget != null ? (
        <>
          <MetricValue value={formatMetric(intervalKilojoules ?? 0)} unit="KJ" />
          <span className="font-mono text-13 font-normal uppercase leading-none tracking-caption text-tile-label">
            {formatClock(intervalElapsed)}
          </span>
        </>
      ) : (
        <DurationValue seconds={durationSeconds} />
      )}
    </Tile>
  );
}
