import { PEAK_PATH, peakMarkerTransform } from "./peakMarkerTransform";

export interface PeakMarkerProps {
  x: number;
  baseY: number;
  height?: number;
  color?: string;
}

/** The logo's mountain mark, standing on (x, baseY) inside an SVG. */
export function PeakMarker({ x, baseY, height = 6, color = "var(--color-paper)" }: PeakMarkerProps) {
  return (
    <path data-glyph="peak" d={PEAK_PATH} transform={peakMarkerTransform(x, baseY, height)} style={{ fill: color }} />
  );
}
