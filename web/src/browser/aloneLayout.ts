// How each group of the contract is laid out when a page draws it alone: at the top left of the
// page, as large as its content (the graph band as wide as the page), zoomed by the HUD size.
const column = "own-layer hud-zoom flex flex-col items-start gap-0.5";

export const aloneLayout = {
  progress: column,
  power: "own-layer hud-zoom flex flex-row items-stretch gap-0.5",
  metrics: column,
  time: "own-layer hud-zoom",
  messages: "own-layer hud-zoom",
  graph: "own-layer hud-zoom relative h-50 w-screen",
  map: "own-layer route-map-zoom route-map-size",
  countdown: "",
  wrapper: "inline-block bg-transparent pointer-events-none font-mono text-plum",
} as const;
