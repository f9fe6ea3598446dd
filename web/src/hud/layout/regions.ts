// How each group of the HUD is drawn (its look) and where the designed layout puts it (its place): 32 px
// from the window's edges, 160 px above the bottom for the lower groups, clear of the 200 px graph
// band. A group the rider arranged keeps its look and is placed by style instead (placeStyle.ts).
// Each group is a layer of its own, so a frame composites the groups rather than a whole screen of
// mostly clear page, and a change in one group draws that group alone. Which panels each group
// draws, and when, is the panel table's (hud/panels.tsx).
//
// Each group is zoomed by the HUD's size (`hud-zoom`, from the `--hud-scale` the view sets):
// everything in it grows, text stays crisp, and its offsets from the bottom grow with the graph
// band they clear. Its distances to the other edges are divided by the scale (`hud-left`, ...),
// so they stay 32 px on screen. The route map has a scale of its own (`--map-scale`, see
// fitScale.ts) and keeps its place above the band at the HUD's scale.
import type { HudGroup } from "./hudGroups";

const column = "flex flex-col items-start gap-0.5";

export interface Region {
  look: string;
  place: string;
  /** What the group needs besides its look where the arrangement of the rider places it. */
  placed?: string;
}

export const hudRegion: Readonly<Record<HudGroup, Region>> = {
  progress: { look: `own-layer hud-zoom absolute ${column}`, place: "hud-left hud-top" },
  power: { look: "own-layer hud-zoom absolute flex flex-row items-stretch gap-0.5", place: "hud-right hud-top" },
  metrics: { look: `own-layer hud-zoom absolute ${column}`, place: "hud-left bottom-40" },
  time: { look: "own-layer hud-zoom absolute", place: "hud-right bottom-40" },
  messages: { look: "own-layer hud-zoom absolute", place: "bottom-40 left-1/2 -translate-x-1/2" },
  // Away from the bottom edge, the shade of the band ends with it instead of reaching below it.
  graph: { look: "own-layer hud-zoom fixed inset-x-0 h-50 z-40", place: "bottom-0", placed: "band-clip" },
  map: { look: "own-layer route-map-zoom absolute route-map-size", place: "route-map-place" },
  // The box of the count-down is centred on the window with its digits in the middle; arranged, it is
  // placed on the window like the others.
  countdown: { look: "hud-zoom countdown-box", place: "relative countdown-place", placed: "fixed" },
};

/** The classes of a group: its look, and its place unless the arrangement of the rider places it. */
export function regionClass(region: Region, placedByStyle: boolean): string {
  return placedByStyle ? `${region.look} ${region.placed ?? ""}`.trim() : `${region.look} ${region.place}`;
}
/** What holds the box of the count-down centred on the window. */
export const COUNTDOWN_HOLDER = "fixed inset-0 flex items-center justify-center pointer-events-none";
