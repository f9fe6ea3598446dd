/** The mountain mark of the logo, in a 286 × 156 frame whose base lies at y 153. */
export const PEAK_PATH =
  "M0 153L267.343 153C283.493 153 291.135 133.075 279.131 122.266L157.864 13.0716C136.568 -6.1041 103.224 -1.91263 87.3318 21.9379L0 153Z";

const FRAME_HEIGHT = 156;
const FRAME_CENTRE = 143;
const FRAME_BASE = 153;

/** Scales the mark to `height` and stands it on (x, baseY), centred on x. */
export function peakMarkerTransform(x: number, baseY: number, height: number): string {
  const s = height / FRAME_HEIGHT;
  return `translate(${x - FRAME_CENTRE * s} ${baseY - FRAME_BASE * s}) scale(${s})`;
}
