import type { RoutePlan, TrainerSample } from "../../core/records";
import { distanceLabels, elevationIn, elevationUnit, type Units } from "../../core/units/units";
import { PeakMarker } from "../graph/PeakMarker";
import { ShadowBand } from "../graph/ShadowBand";
import { svgNumber } from "../svg/svgNumber";
import { useMeasuredWidth } from "../svg/useMeasuredWidth";
import { useSvgId } from "../svg/useSvgId";
import {
  PROFILE_BAND_DEPTH,
  PROFILE_BAND_HEIGHT,
  PROFILE_BAND_MEAN,
  PROFILE_BAND_SEED,
  PROFILE_BAND_SOFTNESS,
  PROFILE_BASELINE,
  PROFILE_HEIGHT,
  PROFILE_TOP,
} from "./constants";
import { HATCH_OPACITIES, hatchLayers } from "./hatching";
import { profileLine, profileShape } from "./profileShape";
import { profileScales } from "./profileScales";
import { segmentBoxes } from "./segmentBoxes";

export interface ElevationProfileProps {
  routePlan: RoutePlan | null;
  trainerData: TrainerSample | null;
  units: Units;
}

const PAPER = "var(--color-paper)";
const LABEL = "font-mono uppercase tracking-caption";
/** The summit's height label: its distance from the glyph, and the room it needs beside it. */
const SUMMIT_LABEL_GAP = 8;
const SUMMIT_LABEL_ROOM = 90;
/** Keeps the summit glyph clear of the edges. */
const SUMMIT_EDGE = 6;

/** The whole route's elevation along the bottom edge, with its segments and the rider's place. */
export function ElevationProfile({ routePlan, trainerData, units }: ElevationProfileProps) {
  const [ref, width] = useMeasuredWidth<HTMLDivElement>();
  const clipId = useSvgId("profile-clip");
  const points = routePlan?.points ?? [];
  const scales = routePlan && profileScales(points, routePlan.totalDistanceMeters, width);
  if (!routePlan || !scales) return null;

  const { x, y, summit, total } = scales;
  const ratio = typeof window === "undefined" ? 1 : window.devicePixelRatio;
  const layers = hatchLayers(points, total, width, ratio);
  const boxes = segmentBoxes(routePlan, scales, trainerData?.segmentName, trainerData?.segmentState);
  const position = Math.round(Math.min(width, Math.max(0, x(trainerData?.routeDistanceMeters ?? 0)))) + 0.5;
  const summitX = Math.min(width - SUMMIT_EDGE, Math.max(SUMMIT_EDGE, x(summit.dist)));
  // The summit's height beside its glyph, clear of the climb's segment box: right of it, unless
  // the summit is near the right edge.
  const summitLabelLeft = summitX > width - SUMMIT_LABEL_ROOM;

  return (
    <div ref={ref} data-testid="elevation-profile" className="absolute inset-0 pointer-events-none">
      <ShadowBand
        width={width}
        height={PROFILE_BAND_HEIGHT}
        meanFromBottom={PROFILE_BAND_MEAN}
        seed={PROFILE_BAND_SEED}
        softness={PROFILE_BAND_SOFTNESS}
        depth={PROFILE_BAND_DEPTH}
      />
      <div className="absolute" style={{ left: 0, right: 0, bottom: 0, height: PROFILE_HEIGHT }}>
        <svg width={width} height={PROFILE_HEIGHT} style={{ overflow: "visible" }}>
          <defs>
            <clipPath id={clipId}>
              <path d={profileShape(points, scales)} />
            </clipPath>
          </defs>
          <g data-part="hatching" clipPath={`url(#${clipId})`}>
            {layers.map((d, i) => (
              <path
                key={i}
                d={d}
                fill="none"
                style={{ stroke: PAPER }}
                strokeOpacity={HATCH_OPACITIES[i]}
                strokeWidth={1}
              />
            ))}
          </g>
          <polyline
            data-part="profile-line"
            points={profileLine(points, scales)}
            fill="none"
            style={{ stroke: PAPER }}
            strokeWidth={1.5}
            strokeLinejoin="round"
          />
          {boxes.map((b) => (
            <g key={b.key} data-part="segment-box">
              <rect
                x={b.x1}
                y={b.top}
                width={b.x2 - b.x1}
                height={PROFILE_BASELINE - b.top}
                fill="none"
                style={{ stroke: PAPER }}
                strokeOpacity={b.active ? 1 : 0.45}
                strokeWidth={1}
              />
              {b.label && (
                <text
                  x={svgNumber((b.x1 + b.x2) / 2)}
                  y={svgNumber(b.labelBaseline)}
                  textAnchor="middle"
                  fontSize={12}
                  className={LABEL}
                  style={{ fill: b.active ? PAPER : "var(--color-paper-60)" }}
                >
                  {b.label}
                </text>
              )}
            </g>
          ))}
          <PeakMarker x={summitX} baseY={y(summit.ele) - 2} height={6} />
          <text
            data-part="summit-elevation"
            x={svgNumber(summitLabelLeft ? summitX - SUMMIT_LABEL_GAP : summitX + SUMMIT_LABEL_GAP)}
            y={svgNumber(y(summit.ele) + 2)}
            textAnchor={summitLabelLeft ? "end" : "start"}
            fontSize={12}
            className={LABEL}
            style={{ fill: "var(--color-paper-60)" }}
          >
            {`${Math.round(elevationIn(units, summit.ele))} ${elevationUnit(units)}`}
          </text>
          <line
            data-part="position-line"
            x1={position}
            x2={position}
            y1={PROFILE_TOP}
            y2={PROFILE_BASELINE}
            style={{ stroke: PAPER }}
            strokeWidth={1}
          />
        </svg>
        {distanceLabels(total, units).map((l) => (
          <span
            key={l.value}
            data-part="distance-label"
            className={`absolute text-12 leading-none ${LABEL}`}
            style={{ left: `${l.percent}%`, bottom: 2, transform: "translateX(-50%)", color: "var(--color-paper-60)" }}
          >
            {l.value}
          </span>
        ))}
      </div>
    </div>
  );
}
