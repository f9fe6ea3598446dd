import type { RoutePlan, TrainerSample } from "../../core/records";
import { scaleBar, type Units } from "../../core/units/units";
import { PeakMarker } from "../graph/PeakMarker";
import { useSvgId } from "../svg/useSvgId";
import { MAP_HEIGHT, MAP_MARGIN, MAP_WIDTH } from "./constants";
import { mapMetersPerPixel, routeMapModel } from "./routeMapModel";

export interface RouteMapProps {
  routePlan: RoutePlan | null;
  trainerData: TrainerSample | null;
  units: Units;
}

const PAPER = "var(--color-paper)";
const LABEL = "font-mono uppercase tracking-caption";
const START_SIZE = 6;
const LANDMARK_SIZE = 3;

/** The course from above with its direction, start, summit, landmarks and the rider. */
export function RouteMap({ routePlan, trainerData, units }: RouteMapProps) {
  const shadowId = useSvgId("map-shadow");
  const lat = trainerData?.routeLat;
  const lon = trainerData?.routeLon;
  const m = routePlan && lat != null && lon != null ? routeMapModel(routePlan, lat, lon) : null;
  if (!m || !routePlan) return null;
  const scale = scaleBar(mapMetersPerPixel(routePlan.boundingBox), units);
  const scaleY = MAP_HEIGHT - MAP_MARGIN / 2;

  return (
    <svg
      data-testid="route-map"
      width={MAP_WIDTH}
      height={MAP_HEIGHT}
      className="pointer-events-none"
      style={{ overflow: "visible" }}
    >
      <defs>
        <filter id={shadowId} x="-10%" y="-10%" width="120%" height="120%">
          <feDropShadow
            dx={0}
            dy={0}
            stdDeviation={1.5}
            style={{ floodColor: "var(--color-night)" }}
            floodOpacity={0.55}
          />
        </filter>
      </defs>
      <g filter={`url(#${shadowId})`}>
        <polyline
          data-part="route"
          points={m.route}
          fill="none"
          style={{ stroke: PAPER }}
          strokeWidth={1.5}
          strokeLinecap="round"
          strokeLinejoin="round"
        />
        {m.arrows.map((a) => (
          <polyline
            key={a.index}
            data-part="arrow"
            points="-6,-5 0,0 -6,5"
            transform={`translate(${a.x} ${a.y}) rotate(${a.angle})`}
            fill="none"
            style={{ stroke: PAPER }}
            strokeOpacity={0.45}
            strokeWidth={1.5}
            strokeLinecap="round"
            strokeLinejoin="round"
          />
        ))}
        <rect
          data-part="start"
          x={m.start.x - START_SIZE / 2}
          y={m.start.y - START_SIZE / 2}
          width={START_SIZE}
          height={START_SIZE}
          rx={1}
          style={{ fill: PAPER }}
        />
        <PeakMarker x={m.summit.x} baseY={m.summit.baseY} height={8} />
        {m.landmarks.map((l, i) =>
          l.onRoute ? (
            <g key={i} data-part="landmark">
              <rect
                x={l.x - LANDMARK_SIZE / 2}
                y={l.y - LANDMARK_SIZE / 2}
                width={LANDMARK_SIZE}
                height={LANDMARK_SIZE}
                rx={0.5}
                style={{ fill: PAPER }}
                fillOpacity={0.5}
              />
              <text x={l.x + 6} y={l.y + 4} fontSize={11} className={LABEL} style={{ fill: "var(--color-paper-66)" }}>
                {l.name}
              </text>
            </g>
          ) : (
            <text
              key={i}
              data-part="landmark"
              x={l.x}
              y={l.y}
              fontSize={10}
              className={LABEL}
              style={{ fill: "var(--color-paper-33)" }}
            >
              {l.name}
            </text>
          ),
        )}
        {scale && (
          <g data-part="scale-bar">
            <polyline
              points={`${MAP_MARGIN},${scaleY - 4} ${MAP_MARGIN},${scaleY} ${MAP_MARGIN + scale.px},${scaleY} ${MAP_MARGIN + scale.px},${scaleY - 4}`}
              fill="none"
              style={{ stroke: PAPER }}
              strokeOpacity={0.6}
              strokeWidth={1}
            />
            <text
              x={MAP_MARGIN}
              y={scaleY - 7}
              fontSize={10}
              className={LABEL}
              style={{ fill: "var(--color-paper-60)" }}
            >
              {scale.text}
            </text>
          </g>
        )}
        <circle data-part="rider-halo" cx={m.rider.x} cy={m.rider.y} r={8} style={{ fill: PAPER }} fillOpacity={0.15} />
        <circle data-part="rider" cx={m.rider.x} cy={m.rider.y} r={5} style={{ fill: PAPER }} />
      </g>
    </svg>
  );
}
