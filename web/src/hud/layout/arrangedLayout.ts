// Where each shown group goes on this screen at this size: in its stored place, else where the
// layout puts it, all pulled inside the screen in their order. With no stored place among them the
// page's own CSS places every group (the designed layout), and this gives nothing.
import { boxAt, placeOf, type Anchor, type Frame } from "./anchoring";
import type { Places } from "./arrangement";
import type { Box, Size } from "./box";
import type { Fit } from "./fitScale";
import { DEFAULT_ANCHORS, defaultBox, isFullWidth, marginOf, screenSize, type HudGroup } from "./hudGroups";
import { pullInside, type Placed } from "./pullInside";

/** A shown group with its element's measured size in design px. */
export interface ShownGroup {
  group: HudGroup;
  size: Size;
}

export interface GroupPlacement {
  group: HudGroup;
  /** The group's box on screen (the band's without its shade's edge). */
  box: Box;
  /** The corner or edge it keeps to, so that it grows away from it until measured again. */
  anchor: Anchor;
}

const DESIGN: Fit = { scale: 1, mapScale: 1 };

function desiredBox(group: HudGroup, size: Size, places: Places, screen: Size, fit: Fit): Box {
  const onScreen = screenSize(group, size, fit);
  const place = places[group];
  const box = place ? boxAt(place, onScreen, frameOf(group, screen, fit)) : defaultBox(group, onScreen, screen, fit);
  return isFullWidth(group) ? { ...box, x: 0, width: screen.width } : box;
}

export const frameOf = (group: HudGroup, screen: Size, fit: Fit): Frame => ({
  screen,
  scale: fit.scale,
  margin: marginOf(group),
});

export function arrangeGroups(
  shown: readonly ShownGroup[],
  places: Places,
  screen: Size,
  fit: Fit,
): GroupPlacement[] | null {
  if (!shown.some(({ group }) => places[group])) return null;
  const items: Placed[] = shown.map(({ group, size }) => ({
    box: desiredBox(group, size, places, screen, fit),
    design: desiredBox(group, size, places, screen, DESIGN),
    margin: marginOf(group),
    arranged: places[group] !== undefined,
    passing: group === "countdown",
  }));
  const boxes = pullInside(items, screen);
  return shown.map(({ group }, k) => ({
    group,
    box: boxes[k],
    anchor: places[group]?.anchor ?? DEFAULT_ANCHORS[group],
  }));
}

/** The place to store for a group dropped at `box`. */
export function placeToStore(group: HudGroup, box: Box, screen: Size, fit: Fit) {
  return placeOf(box, frameOf(group, screen, fit));
}
