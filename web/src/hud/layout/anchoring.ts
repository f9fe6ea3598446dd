// A group's place as it is stored: anchored to the corner or edge of the screen nearest to it,
// with offsets in design px, so that it holds at every HUD size and on a screen of another
// resolution.
//
// Along each axis a box is anchored to the start (left, top), the end (right, bottom) or the
// middle, by the third of the screen its centre lies in. An offset from an edge is the gap
// between that edge and the box's near side; from the middle, how far the box's centre lies
// right of (or below) the screen's centre. The margin kept to the edges stays the same on
// screen at every size and only the rest of a gap grows with the HUD: a group 32 px from an edge
// at 100 % stays 32 px from it at 200 %, one 100 px from it is 168 px from it at 200 %.
import type { Box, Size } from "./box";

export type Anchor =
  "top-left" | "top" | "top-right" | "left" | "center" | "right" | "bottom-left" | "bottom" | "bottom-right";

export const ANCHORS: readonly Anchor[] = [
  "top-left",
  "top",
  "top-right",
  "left",
  "center",
  "right",
  "bottom-left",
  "bottom",
  "bottom-right",
];

/** A stored place: the anchor and the box's offsets from it in design px. */
export interface Place {
  anchor: Anchor;
  x: number;
  y: number;
}

/** What a place is read against: the screen, the HUD's scale and the group's margin to the edges. */
export interface Frame {
  screen: Size;
  scale: number;
  margin: number;
}

type Side = "start" | "middle" | "end";

const HORIZONTAL: Record<Side, string> = { start: "left", middle: "", end: "right" };
const VERTICAL: Record<Side, string> = { start: "top", middle: "", end: "bottom" };

function anchorOf(h: Side, v: Side): Anchor {
  const name = [VERTICAL[v], HORIZONTAL[h]].filter(Boolean).join("-");
  return (name || "center") as Anchor;
}

function sidesOf(anchor: Anchor): { h: Side; v: Side } {
  const parts = anchor.split("-");
  const h: Side = parts.includes("left") ? "start" : parts.includes("right") ? "end" : "middle";
  const v: Side = parts.includes("top") ? "start" : parts.includes("bottom") ? "end" : "middle";
  return { h, v };
}

function sideOf(start: number, length: number, extent: number): Side {
  const centre = start + length / 2;
  if (centre < extent / 3) return "start";
  if (centre > (2 * extent) / 3) return "end";
  return "middle";
}

/** Screen px from an edge → design px, and back. */
const designGap = (gap: number, margin: number, scale: number) => margin + (gap - margin) / scale;
const screenGap = (gap: number, margin: number, scale: number) => margin + (gap - margin) * scale;

// Two decimals hold any place to a hundredth of a pixel and keep the file short.
const rounded = (value: number) => Math.round(value * 100) / 100;

/** One axis of a box as a side and an offset in design px. */
function offsetOf(side: Side, start: number, length: number, extent: number, { margin, scale }: Frame): number {
  if (side === "start") return designGap(start, margin, scale);
  if (side === "end") return designGap(extent - start - length, margin, scale);
  return (start + length / 2 - extent / 2) / scale;
}

function startOf(side: Side, offset: number, length: number, extent: number, { margin, scale }: Frame): number {
  if (side === "start") return screenGap(offset, margin, scale);
  if (side === "end") return extent - screenGap(offset, margin, scale) - length;
  return extent / 2 + offset * scale - length / 2;
}

/** The place of a box on screen, anchored to its nearest corner or edge. */
export function placeOf(box: Box, frame: Frame): Place {
  const { width, height } = frame.screen;
  const h = sideOf(box.x, box.width, width);
  const v = sideOf(box.y, box.height, height);
  return {
    anchor: anchorOf(h, v),
    x: rounded(offsetOf(h, box.x, box.width, width, frame)),
    y: rounded(offsetOf(v, box.y, box.height, height, frame)),
  };
}

/** Where a box of `size` (screen px) goes for a stored place. */
export function boxAt(place: Place, size: Size, frame: Frame): Box {
  const { h, v } = sidesOf(place.anchor);
  return {
    x: startOf(h, place.x, size.width, frame.screen.width, frame),
    y: startOf(v, place.y, size.height, frame.screen.height, frame),
    width: size.width,
    height: size.height,
  };
}

/** The sides of an anchor along each axis, for drawing a box anchored there. */
export function anchorSides(anchor: Anchor): { h: Side; v: Side } {
  return sidesOf(anchor);
}
