import { ConnectionIndicator } from "./ConnectionIndicator";
import { formatMetric } from "./format";
import { MetricValue } from "./MetricValue";
import { Tile } from "./Tile";
import { TileLabel } from "./TileLabel";
import type { TileLayer } from "./tileLayer";
import { isHeartRateMode } from "./tileRules";

/** The bottom-left column: connection, heart rate (power in an HR interval), energy, cadence. */
export function RideMetricsColumn({ layer }: { layer: TileLayer }) {
  const td = layer.trainerData;
  const hrMode = isHeartRateMode(layer.interval);
  return (
    <>
      <ConnectionIndicator transport={layer.transport} feedStale={layer.feedStale} />
      {!hrMode && (td?.heartRate != null || td?.heartRateStale) && (
        <Tile>
          <TileLabel>Heart Rate</TileLabel>
          {td.heartRateStale ? (
            <MetricValue value={formatMetric(null)} unit="NO SIGNAL" />
          ) : (
            <MetricValue value={formatMetric(td.heartRate)} unit="BPM" />
          )}
        </Tile>
      )}
      {hrMode && td?.power != null && (
        <Tile>
          <TileLabel>Power</TileLabel>
          <MetricValue value={formatMetric(td.power)} unit="W" />
        </Tile>
      )}
      {td?.kilojoules != null && (
        <Tile>
          <TileLabel>Energy</TileLabel>
          <MetricValue value={formatMetric(td.kilojoules)} unit="KJ" />
        </Tile>
      )}
      {td?.cadence != null && (
        <Tile>
          <TileLabel>Cadence</TileLabel>
          <MetricValue value={formatMetric(td.cadence)} unit="RPM" />
        </Tile>
      )}
    </>
  );
}
