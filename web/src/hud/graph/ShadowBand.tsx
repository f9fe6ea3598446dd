import { useMemo } from "react";
import { useSvgId } from "../svg/useSvgId";
import { shadowBandPath } from "./shadowBandPath";

export interface ShadowBandProps {
  width: number;
  height: number;
  meanFromBottom: number;
  depth?: number;
  softness?: number;
  seed: number;
  color?: string;
  opacity?: number;
}

/** A blurred dark wave that keeps light drawing readable over any desktop. */
export function ShadowBand({
  width,
  height,
  meanFromBottom,
  depth = 32,
  softness = 7,
  seed,
  color = "var(--color-night)",
  opacity = 0.92,
}: ShadowBandProps) {
  const filterId = useSvgId("band-blur");
  const shape = useMemo(
    () => shadowBandPath({ width, height, meanFromBottom, depth, softness, seed }),
    [width, height, meanFromBottom, depth, softness, seed],
  );
  const { margin } = shape;
  return (
    <svg
      width={shape.width}
      height={height}
      aria-hidden="true"
      className="absolute pointer-events-none"
      style={{ left: 0, bottom: 0, overflow: "visible" }}
    >
      <defs>
        <filter
          id={filterId}
          filterUnits="userSpaceOnUse"
          x={-margin}
          y={-margin}
          width={shape.width + 2 * margin}
          height={height + 2 * margin}
        >
          <feGaussianBlur stdDeviation={`${0.7 * softness} ${softness}`} />
        </filter>
      </defs>
      <path d={shape.path} style={{ fill: color }} fillOpacity={opacity} filter={`url(#${filterId})`} />
    </svg>
  );
}
