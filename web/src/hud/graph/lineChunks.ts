// A long polyline drawn as several short ones. The traces grow by a point a second and the DOM
// reads a polyline's whole points list whenever it changes; in pieces of a fixed number of
// points, counted from the line's start, a new point changes the last piece only.

/** Points per piece; each piece also repeats the last point of the one before, so they join. */
export const CHUNK_POINTS = 128;

export interface LineChunk {
  points: string;
  /** Length of the line before this piece, so a dash pattern can go on where it left off. */
  lengthBefore: number;
}

const pair = (p: string): [number, number] => {
  const comma = p.indexOf(",");
  return [Number(p.slice(0, comma)), Number(p.slice(comma + 1))];
};

/** `points` ("x,y x,y …") in pieces that join end to start; `measure` fills in `lengthBefore`. */
export function lineChunks(points: string, measure = false, size = CHUNK_POINTS): LineChunk[] {
  const all = points.split(" ");
  if (all.length <= size + 1) return [{ points, lengthBefore: 0 }];
  const chunks: LineChunk[] = [];
  let length = 0;
  for (let i = 0; i < all.length - 1; i += size) {
    const piece = all.slice(i, i + size + 1);
    chunks.push({ points: piece.join(" "), lengthBefore: length });
    if (measure)
      for (let j = 1; j < piece.length; j++) {
        const [x0, y0] = pair(piece[j - 1]);
        const [x1, y1] = pair(piece[j]);
        length += Math.hypot(x1 - x0, y1 - y0);
      }
  }
  return chunks;
}
