import type { GraphScales } from "./scales";

/** Labels every 15 minutes over long windows, every 10 otherwise. */
const LONG_SPAN = 4800;
/** A label this close to the left edge is moved in and left-aligned. */
const LEFT_EDGE = 6;
const LEFT_X = 3;
/** A label this close to the right edge is dropped. */
const RIGHT_EDGE = 8;

export interface MinuteLabel {
  x: number;
  text: string;
  anchor: "start" | "middle";
}

export function minuteLabels({ w0, span, width, x }: GraphScales): MinuteLabel[] {
  const step = span > LONG_SPAN ? 900 : 600;
  const labels: MinuteLabel[] = [];
  for (let t = Math.ceil(w0 / step) * step; t <= w0 + span; t += step) {
    if (t < 0) continue;
    const at = x(t);
    if (at > width - RIGHT_EDGE) continue;
    const text = String(Math.round(t / 60));
    labels.push(at < LEFT_EDGE ? { x: LEFT_X, text, anchor: "start" } : { x: at, text, anchor: "middle" });
  }
  return labels;
}
