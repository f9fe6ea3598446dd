import { driftColorClass, heartRateDrift, powerDrift } from "./driftClass";
import { formatMetric } from "./format";
import { BoltGlyph } from "./glyphs/BoltGlyph";
import { HeartGlyph } from "./glyphs/HeartGlyph";
import { MainMetricTile } from "./MainMetricTile";
import { MetricValue } from "./MetricValue";
import { Tile } from "./Tile";
import { TileLabel } from "./TileLabel";
import type { TileLayer } from "./tileLayer";
import { heartRateTargetText, isHeartRateMode } from "./tileRules";

const glyphMotion = "transition-colors duration-200";

/** The top-right group: power and its target, or heart rate and its target in an HR interval. */
export function MainTiles({ layer }: { layer: TileLayer }) {
  const td = layer.trainerData;
  const { interval, targetPower } = layer;
  if (isHeartRateMode(interval)) {
    const heartRate = td?.heartRateStale ? null : (td?.heartRate ?? null);
    const drift = heartRateDrift(heartRate, interval.hrTargetLowBpm, interval.hrTargetHighBpm);
    return (
      <>
        <MainMetricTile
          glyph={<HeartGlyph className={`shrink-0 mt-1.5 ${glyphMotion} ${driftColorClass(drift)}`} />}
          value={formatMetric(heartRate)}
          unit="BPM"
        />
        <Tile>
          <TileLabel>Target</TileLabel>
          <MetricValue
            value={heartRateTargetText(interval.hrTargetLowBpm, interval.hrTargetHighBpm)}
            unit="BPM"
            size="small"
          />
        </Tile>
      </>
    );
  }
  const power = td?.power ?? null;
  return (
    <>
      <MainMetricTile
        glyph={<BoltGlyph className={`shrink-0 mt-1.25 ${glyphMotion} ${driftColorClass(powerDrift(power, targetPower))}`} />}
        value={formatMetric(power)}
        unit="W"
      />
      {targetPower != null && targetPower > 0 && (
        <Tile>
          <MetricValue value={formatMetric(targetPower)} unit="W" size="small" />
        </Tile>
      )}
    </>
  );
}
