/** How far a scrolling text has moved left after `elapsedMs`, wrapping every text width plus gap. */
export function marqueeOffset(elapsedMs: number, speed: number, cycle: number): number {
  if (!(cycle > 0)) return 0;
  return ((elapsedMs / 1000) * speed) % cycle;
}
