// What the host and the pages must agree on, read from the one file both are built from:
// window labels, event and command names, the HUD's panels and sizes.
import contract from "../../../contracts/bridge.json";

export const WINDOWS = contract.windows;
export const EVENTS = contract.events;
export const COMMANDS = contract.commands;

/** The HUD's panels, ride group first, then route group, with their tray labels. */
export const PANELS = [...contract.panels.ride, ...contract.panels.route];

/** How a stored visibility map reads, case by case; the host's tests read the same table. */
export const STORED_VISIBILITY_CASES = contract.panels.storedValueCases;

export const HUD_SIZES: readonly number[] = contract.hudSizes;
