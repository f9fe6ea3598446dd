import { useMeasuredWidth } from "../svg/useMeasuredWidth";
import { useSvgId } from "../svg/useSvgId";
import {
  BAND_HEIGHT,
  BAND_MEAN,
  BAND_SEED,
  BAND_SOFTNESS,
  BASELINE,
  GRAPH_HEIGHT,
  LABEL_BASELINE,
  PLOT_TOP,
} from "./constants";
import { PeakMarker } from "./PeakMarker";
import type { RideGraphInputs } from "./rideGraphModel";
import { ShadowBand } from "./ShadowBand";
import { useRideGraphModel } from "./useRideGraphModel";

export interface RideGraphProps extends RideGraphInputs {
  /** Wall-clock ms of the HUD clock's latest tick: where ghosts are placed. */
  now: number;
}

const PAPER = "var(--color-paper)";
const AXIS_TEXT = "font-mono uppercase tracking-caption";
const AXIS_FILL = "var(--color-paper-60)";

/** The live energy block pulses with the ride's seconds, dimmed every other one. */
const pulseClass = (rideElapsed: number) => (rideElapsed % 2 === 1 ? "kj-pulse kj-pulse-dim" : "kj-pulse");

/** The workout along the bottom edge: plan blocks, overlays, ghosts, traces and the current moment. */
export function RideGraph(props: RideGraphProps) {
  const [ref, width] = useMeasuredWidth<HTMLDivElement>();
  const gradientId = useSvgId("paper");
  const m = useRideGraphModel(props, width, props.now);
  const trace = m.heartRateMode
    ? { strokeOpacity: 0.9, strokeWidth: 1.5 }
    : { strokeOpacity: 0.45, strokeWidth: 1, strokeDasharray: "2 2" };
  const dashed = "strokeDasharray" in trace;

  return (
    <div
      ref={ref}
      data-testid="ride-graph-band"
      className="absolute inset-0 pointer-events-none"
      style={{ height: BAND_HEIGHT }}
    >
      <ShadowBand
        width={width}
        height={BAND_HEIGHT}
        meanFromBottom={BAND_MEAN}
        seed={BAND_SEED}
        softness={BAND_SOFTNESS}
      />
      <svg
        id="ride-graph"
        width={width}
        height={GRAPH_HEIGHT}
        className="absolute"
        style={{ left: 0, bottom: 0, overflow: "visible" }}
      >
        <defs>
          <linearGradient id={gradientId} gradientUnits="userSpaceOnUse" x1={0} y1={PLOT_TOP} x2={0} y2={BASELINE}>
            <stop offset={0} style={{ stopColor: PAPER }} stopOpacity={1} />
            <stop offset={1} style={{ stopColor: PAPER }} stopOpacity={0.18} />
          </linearGradient>
        </defs>
        <line
          data-part="ftp-line"
          x1={0}
          x2={width}
          y1={m.ftpLineY}
          y2={m.ftpLineY}
          style={{ stroke: PAPER }}
          strokeOpacity={0.6}
          strokeWidth={1}
          strokeDasharray="2 3"
        />
        <text
          x={width - 4}
          y={m.ftpLineY - 3}
          textAnchor="end"
          className={AXIS_TEXT}
          fontSize={12}
          style={{ fill: AXIS_FILL }}
        >
          FTP
        </text>
        {m.heartRateBand && (
          <g data-part="heart-rate-band">
            <rect
              x={0}
              y={m.heartRateBand.yHigh}
              width={width}
              height={m.heartRateBand.yLow - m.heartRateBand.yHigh}
              style={{ fill: PAPER }}
              fillOpacity={0.1}
            />
            {m.heartRateBand.highLine !== null && (
              <line
                x1={0}
                x2={width}
                y1={m.heartRateBand.highLine}
                y2={m.heartRateBand.highLine}
                style={{ stroke: PAPER }}
                strokeOpacity={0.5}
                strokeWidth={1}
              />
            )}
            <line
              x1={0}
              x2={width}
              y1={m.heartRateBand.lowLine}
              y2={m.heartRateBand.lowLine}
              style={{ stroke: PAPER }}
              strokeOpacity={0.5}
              strokeWidth={1}
            />
          </g>
        )}
        {m.planOutline && <path data-part="plan" d={m.planOutline} style={{ fill: PAPER }} />}
        {m.current && m.current.outline && (
          <path data-part="current" d={m.current.outline} style={{ fill: m.current.color }} />
        )}
        {m.overlays.map((o, i) => (
          <g
            key={i}
            data-part={`overlay-${o.kind}`}
            className={o.kind === "kj-live" ? pulseClass(props.rideElapsed) : undefined}
          >
            <path d={o.paths.outline} style={{ fill: o.color }} fillOpacity={0.55} />
            <path d={o.paths.topEdge} fill="none" style={{ stroke: o.color }} strokeWidth={1.5} strokeLinecap="butt" />
          </g>
        ))}
        {m.ghosts.outline && (
          <g data-part="ghosts" opacity={0.35}>
            <path d={m.ghosts.outline} fill={`url(#${gradientId})`} />
            <path d={m.ghosts.topEdge} fill="none" style={{ stroke: PAPER }} strokeWidth={1} strokeDasharray="2 2" />
          </g>
        )}
        {m.heartRateTraces.map((line, i) => (
          <g
            key={`hr${i}`}
            data-part="heart-rate-trace"
            fill="none"
            style={{ stroke: PAPER }}
            strokeLinejoin="round"
            {...trace}
          >
            {line.map((piece, k) => (
              <polyline key={k} points={piece.points} strokeDashoffset={dashed ? piece.lengthBefore : undefined} />
            ))}
          </g>
        ))}
        {m.powerTraces.map((line, i) => (
          <g
            key={`p${i}`}
            data-part="power-trace"
            fill="none"
            style={{ stroke: PAPER }}
            strokeOpacity={0.6}
            strokeWidth={1}
            strokeLinejoin="round"
          >
            {line.map((piece, k) => (
              <polyline key={k} points={piece.points} />
            ))}
          </g>
        ))}
        {m.peak && <PeakMarker x={m.peak.x} baseY={m.peak.baseY} height={6} />}
        <line
          data-part="now-line"
          x1={m.now.x}
          x2={m.now.x}
          y1={m.now.top}
          y2={BASELINE}
          style={{ stroke: PAPER }}
          strokeWidth={1}
        />
        {m.labels.map((l) => (
          <text
            key={l.text}
            x={l.x}
            y={LABEL_BASELINE}
            textAnchor={l.anchor}
            className={AXIS_TEXT}
            fontSize={12}
            style={{ fill: AXIS_FILL }}
          >
            {l.text}
          </text>
        ))}
      </svg>
    </div>
  );
}
