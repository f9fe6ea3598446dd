// Rectangles on the HUD's screen, in CSS px from its top-left corner.

export interface Size {
  width: number;
  height: number;
}

export interface Box extends Size {
  x: number;
  y: number;
}

/** Less than this much of a pixel is not an overlap: positions stored and read back round. */
export const OVERLAP_TOLERANCE = 0.5;

export const rightOf = (b: Box) => b.x + b.width;
export const bottomOf = (b: Box) => b.y + b.height;

/** Whether two boxes share more than a sliver of area. */
export function overlaps(a: Box, b: Box): boolean {
  return spansOverlap(a.x, a.width, b.x, b.width) && spansOverlap(a.y, a.height, b.y, b.height);
}

/** Whether two spans on one axis share more than OVERLAP_TOLERANCE. */
export function spansOverlap(startA: number, lengthA: number, startB: number, lengthB: number): boolean {
  return Math.min(startA + lengthA, startB + lengthB) - Math.max(startA, startB) > OVERLAP_TOLERANCE;
}

export const movedTo = (b: Box, x: number, y: number): Box => ({ ...b, x, y });

export const distance = (a: Box, b: Box) => Math.hypot(a.x - b.x, a.y - b.y);
