// How large the HUD is drawn on a given screen: the chosen size, as far as the screen holds it.
//
// The left edge stacks the top-left group, the lower-left column and the graph band (whose
// clearance grows with the HUD), so the screen's height caps the scale of the whole HUD: it is
// the largest at which that stack fits, never above the chosen size and never below the designed
// one. The route map, on the right between the power tiles and the band, gives way next: it is
// drawn smaller than the rest (never below its designed size) where it would otherwise reach the
// power tiles, or the route column beside it, down to three quarters of its designed size; where
// even that does not fit, it is not drawn. The rider's numbers keep their size; the map is the
// view a rider can best do without.

/** Sizes in design px (at 100 %); zero for a group that shows nothing. */
export interface GroupSizes {
  topLeft: { width: number; height: number };
  topRight: { height: number };
  bottomLeft: { height: number };
}

export interface Screen {
  width: number;
  height: number;
}

export interface Fit {
  /** The factor the groups are drawn at. */
  scale: number;
  /** The factor the route map is drawn at; 0 where it does not fit. */
  mapScale: number;
}

const EDGE = 32;
/** Space kept between two groups, design px. */
const GAP = 8;
/** The lower groups' and the map's distance from the bottom, design px (clear of the graph band). */
const LOWER_GROUPS_BOTTOM = 160;
const MAP_BOTTOM = 240;
const MAP_WIDTH = 390;
const MAP_HEIGHT = 300;
const SMALLEST_MAP = 0.75;

export function fitHudScale(chosen: number, screen: Screen, groups: GroupSizes | null): Fit {
  if (!groups || chosen <= 1) return { scale: chosen, mapScale: chosen };
  const leftStack = groups.topLeft.height + GAP + groups.bottomLeft.height + LOWER_GROUPS_BOTTOM;
  const scale = Math.max(1, Math.min(chosen, (screen.height - EDGE) / leftStack));

  const mapBottom = screen.height - MAP_BOTTOM * scale;
  const belowPower = EDGE + scale * (groups.topRight.height + GAP);
  let mapScale = Math.min(scale, (mapBottom - belowPower) / MAP_HEIGHT);
  const routeColumnBottom = EDGE + scale * groups.topLeft.height;
  if (mapBottom - MAP_HEIGHT * mapScale < routeColumnBottom) {
    const besideColumn = screen.width - EDGE - (EDGE + scale * (groups.topLeft.width + GAP));
    mapScale = Math.min(mapScale, besideColumn / MAP_WIDTH);
  }
  return { scale, mapScale: mapScale >= SMALLEST_MAP ? mapScale : 0 };
}

/** Growth smaller than this share of the scale is not taken. */
const SMALLEST_GROWTH = 0.01;

/**
 * The fit to draw, given the one drawn before: the groups are measured at the scale they are drawn
 * at, and text laid out at another scale can round their sizes a pixel either way, so a fit can
 * ask to grow by a hair and then to shrink back, without end. A fit that shrinks is always taken;
 * one that grows by less than 1 % is not.
 */
export function steadyFit(drawn: Fit | null, next: Fit): Fit {
  if (drawn === null || next.scale <= drawn.scale) return next;
  return next.scale - drawn.scale < drawn.scale * SMALLEST_GROWTH ? drawn : next;
}
