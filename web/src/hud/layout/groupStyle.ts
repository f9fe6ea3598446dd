// The style that places a group's element when the rider's arrangement places it: from its laid
// out box once measured, else (in the frame it first shows) from its stored place alone.
import type { CSSProperties } from "react";
import { boxAt } from "./anchoring";
import { frameOf, type GroupPlacement } from "./arrangedLayout";
import type { Places } from "./arrangement";
import type { Box, Size } from "./box";
import type { Fit } from "./fitScale";
import { elementInset, isFullWidth, screenSize, zoomOf, type HudGroup } from "./hudGroups";
import { placeStyle } from "./placeStyle";

/** The element's box: the group's box and, above the band's, its shade's edge. */
function elementBox(group: HudGroup, box: Box, fit: Fit): Box {
  const inset = elementInset(group, fit);
  return { ...box, y: box.y - inset, height: box.height + inset };
}

export function groupStyle(
  group: HudGroup,
  placements: readonly GroupPlacement[] | null,
  places: Places,
  screen: Size,
  fit: Fit,
): CSSProperties | undefined {
  const placed = placements?.find((p) => p.group === group);
  const place = places[group];
  let box: Box;
  if (placed) box = placed.box;
  else if (place) box = boxAt(place, screenSize(group, { width: 0, height: 0 }, fit), frameOf(group, screen, fit));
  else return undefined;
  const anchor = placed?.anchor ?? place!.anchor;
  return placeStyle(elementBox(group, box, fit), anchor, screen, zoomOf(group, fit), isFullWidth(group));
}
