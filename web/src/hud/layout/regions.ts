// Where each group of the HUD sits (32 px from the window's edges, 160 px above the bottom for
// the lower groups, clear of the 200 px graph band) and when the bottom views are drawn. Each
// group is a layer of its own, so a frame composites the groups rather than a whole screen of
// mostly clear page, and a change in one group draws that group alone. Which panels each group
// draws, and when, is the panel table's (hud/panels.tsx).
//
// Each group is zoomed by the HUD's size (`hud-zoom`, from the `--hud-scale` the view sets):
// everything in it grows, text stays crisp, and its offsets from the bottom grow with the graph
// band they clear. Its distances to the other edges are divided by the scale (`hud-left`, ...),
// so they stay 32 px on screen. The route map has a scale of its own (`--map-scale`, see
// fitScale.ts) and keeps its place above the band at the HUD's scale.
const column = "flex flex-col items-start gap-0.5";

export const hudRegion = {
  topLeft: `own-layer hud-zoom absolute hud-left hud-top ${column}`,
  topRight: "own-layer hud-zoom absolute hud-right hud-top flex flex-row items-stretch gap-0.5",
  bottomLeft: `own-layer hud-zoom absolute hud-left bottom-40 ${column}`,
  bottomRight: "own-layer hud-zoom absolute hud-right bottom-40",
  bottomCentre: "own-layer hud-zoom absolute bottom-40 left-1/2 -translate-x-1/2",
  bottomBand: "own-layer hud-zoom fixed bottom-0 inset-x-0 h-50 z-40",
  routeMap: "own-layer route-map-zoom absolute route-map-place route-map-size",
} as const;
