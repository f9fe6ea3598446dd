// The HUD's groups (the contract's `hudGroups`) and how each keeps to the screen: where the
// layout puts it by default, its margin to the screen's edges, and what of its element counts as
// its box when groups are placed against each other.
import { HUD_GROUP_NAMES } from "../../core/contract";
import type { Anchor } from "./anchoring";
import type { Box, Size } from "./box";
import type { Fit } from "./fitScale";

export type HudGroup = "progress" | "power" | "metrics" | "time" | "messages" | "graph" | "map" | "countdown";

/** The groups in the contract's order (a test holds the type above to it). */
export const HUD_GROUPS = HUD_GROUP_NAMES as readonly HudGroup[];

export function isHudGroup(value: unknown): value is HudGroup {
  return typeof value === "string" && (HUD_GROUPS as readonly string[]).includes(value);
}

/** Screen px every group but the graph band keeps to the screen's edges. */
export const EDGE_MARGIN = 32;
/** The lower groups' and the route map's distances from the bottom, design px (clear of the band). */
const LOWER_GROUPS_BOTTOM = 160;
const MAP_BOTTOM = 240;
export const MAP_SIZE: Size = { width: 390, height: 300 };
/** The count-down's box, design px: the 200 px digits and the next interval's label below them. */
export const COUNTDOWN_SIZE: Size = { width: 400, height: 248 };
/** From the box's top to the middle of the digits, design px. */
const COUNTDOWN_DIGITS_MIDDLE = 100;
/**
 * The graph band's element is 200 design px high; its top 40 are the shade's soft edge, where
 * the lower groups sit by design. Its box is the 160 px below.
 */
export const BAND_HEIGHT = 200;
export const BAND_SHADE = 40;

/** Screen px the group keeps to the screen's edges. */
export const marginOf = (group: HudGroup) => (group === "graph" ? 0 : EDGE_MARGIN);

/** The graph band spans the screen's width and moves up and down only. */
export const isFullWidth = (group: HudGroup) => group === "graph";

/** The factor a group's design px are drawn at. */
export const zoomOf = (group: HudGroup, fit: Fit) => (group === "map" ? fit.mapScale : fit.scale);

/**
 * A group's size on screen from its element's size in design px: what the layout places. The
 * band's box leaves its shade's edge out; the count-down's is its fixed box.
 */
export function screenSize(group: HudGroup, design: Size, fit: Fit): Size {
  const zoom = zoomOf(group, fit);
  if (group === "graph") return { width: design.width * zoom, height: (BAND_HEIGHT - BAND_SHADE) * zoom };
  if (group === "countdown") return { width: COUNTDOWN_SIZE.width * zoom, height: COUNTDOWN_SIZE.height * zoom };
  return { width: design.width * zoom, height: design.height * zoom };
}

/** Screen px above a group's box that its element still covers (the band's shade). */
export const elementInset = (group: HudGroup, fit: Fit) => (group === "graph" ? BAND_SHADE * fit.scale : 0);

/** The corner or edge each group keeps to where the layout puts it. */
export const DEFAULT_ANCHORS: Readonly<Record<HudGroup, Anchor>> = {
  progress: "top-left",
  power: "top-right",
  metrics: "bottom-left",
  time: "bottom-right",
  messages: "bottom",
  graph: "bottom",
  map: "bottom-right",
  countdown: "center",
};

/** Where the layout puts a group of this screen size by default (what the page's CSS does). */
export function defaultBox(group: HudGroup, size: Size, screen: Size, fit: Fit): Box {
  const s = fit.scale;
  const { width: w, height: h } = size;
  const left = EDGE_MARGIN;
  const right = screen.width - EDGE_MARGIN - w;
  const aboveBand = screen.height - LOWER_GROUPS_BOTTOM * s - h;
  switch (group) {
    case "progress":
      return { x: left, y: EDGE_MARGIN, width: w, height: h };
    case "power":
      return { x: right, y: EDGE_MARGIN, width: w, height: h };
    case "metrics":
      return { x: left, y: aboveBand, width: w, height: h };
    case "time":
      return { x: right, y: aboveBand, width: w, height: h };
    case "messages":
      return { x: (screen.width - w) / 2, y: aboveBand, width: w, height: h };
    case "graph":
      return { x: 0, y: screen.height - h, width: screen.width, height: h };
    case "map":
      return { x: right, y: screen.height - MAP_BOTTOM * s - h, width: w, height: h };
    case "countdown":
      return { x: (screen.width - w) / 2, y: screen.height / 2 - COUNTDOWN_DIGITS_MIDDLE * s, width: w, height: h };
  }
}
