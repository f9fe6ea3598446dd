import { driftColorClass, heartRateDrift, powerDrift } from "./driftClass";
import { formatMetric } from "./format";
import { BoltGlyph } from "../glyphs/BoltGlyph";
import { HeartGlyph } from "../glyphs/HeartGlyph";
import { MainMetricTile } from "./MainMetricTile";
import { MetricValue } from "./MetricValue";
import { Tile } from "./Tile";
import { TileLabel } from "./TileLabel";
import type { TileLayer } from "./tileLayer";
import { heartRateTargetText, isHeartRateMode } from "./tileRules";

/**
 * The top-right group: power and its target, or heart rate and its target in an HR interval. The
 * glyph takes its drift colour in the frame that draws the sample, without a transition: a fade
 * would draw several more frames of the whole HUD for every change of colour.
 */
export function MainTiles({ layer }: { layer: TileLayer }) {
  const td = layer.trainerData;
  const { interval, targetPower } = layer;
  if (isHeartRateMode(interval)) {
    const heartRate = td?.heartRateStale ? null : (td?.heartRate ?? null);
    const drift = heartRateDrift(heartRate, interval.hrTargetLowBpm, interval.hrTargetHighBpm);
    return (
      <>
        <MainMetricTile
          glyph={<HeartGlyph className={`shrink-0 mt-1.5 ${driftColorClass(drift)}`} />}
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
        glyph={<BoltGlyph className={`shrink-0 mt-1.25 ${driftColorClass(powerDrift(power, targetPower))}`} />}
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
