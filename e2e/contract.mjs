// The names the host and the pages share, as the tests and benchmarks read them: from
// contracts/bridge.json, never copied.
import { readFileSync } from "node:fs";

export const contract = JSON.parse(readFileSync(new URL("../contracts/bridge.json", import.meta.url), "utf8"));

/** The panel keys of the ride group, in the tray's order. */
export const RIDE_PANELS = contract.panels.ride.map((panel) => panel.key);
/** The panel keys of the route group, in the tray's order. */
export const ROUTE_PANELS = contract.panels.route.map((panel) => panel.key);
/** Every panel key, ride group first. */
export const PANEL_KEYS = [...RIDE_PANELS, ...ROUTE_PANELS];
