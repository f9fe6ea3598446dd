// The CSS that draws a group's element at a box, kept to the box's anchor: a group anchored to the
// right is placed by its right edge, so that it grows to the left when its content does, as the
// designed layout's groups grow away from their corners.
import type { CSSProperties } from "react";
import { anchorSides, type Anchor } from "./anchoring";
import { bottomOf, rightOf, type Box, type Size } from "./box";

/**
 * `zoom` is the factor the element is zoomed by: the lengths it is placed with are multiplied
 * by it on screen. A full-width element keeps its horizontal place (its classes span the screen).
 */
export function placeStyle(box: Box, anchor: Anchor, screen: Size, zoom: number, fullWidth = false): CSSProperties {
  const { h, v } = anchorSides(anchor);
  const px = (screenPx: number) => `${screenPx / zoom}px`;
  const style: CSSProperties = {};
  if (!fullWidth) {
    if (h === "start") style.left = px(box.x);
    else if (h === "end") style.right = px(screen.width - rightOf(box));
    else style.left = px(box.x + box.width / 2);
  }
  if (v === "start") style.top = px(box.y);
  else if (v === "end") style.bottom = px(screen.height - bottomOf(box));
  else style.top = px(box.y + box.height / 2);
  const centredX = !fullWidth && h === "middle";
  if (centredX || v === "middle") style.translate = `${centredX ? "-50%" : "0"} ${v === "middle" ? "-50%" : "0"}`;
  return style;
}
