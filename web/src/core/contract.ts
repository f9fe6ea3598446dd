// What the host and the pages must agree on, read from the one file both are built from:
// window labels, event and command names, the HUD's panels, sizes and groups, and who writes which of the
// HUD's stored preferences.
//
// The names come from contracts/bridge.json; their types say what each carries. A command's name
// is typed with its arguments and its answer, an event's with its payload, so that `invoke`,
// `listen` and `emitTo` (core/bridge.ts) take only the contract's names with the right shapes. The
// tables of shapes below are held to the file's keys, both ways, by the type check.
import contract from "../../../contracts/bridge.json";
import type { JsonValue, RidePublication } from "./records";

type Contract = typeof contract;
export type WindowKey = keyof Contract["windows"];
export type EventKey = keyof Contract["events"];
export type CommandKey = keyof Contract["commands"];

/** A window's label, as the host names it. */
export type WindowLabel = string & { readonly __window: WindowKey };
/** An event's name on the wire; `K` is its key in the contract. */
export type EventName<K extends EventKey = EventKey> = string & { readonly __event: K };
/** A command's name on the wire; `K` is its key in the contract. */
export type CommandName<K extends CommandKey = CommandKey> = string & { readonly __command: K };

type StoreFile = { name: string };
type StoreEntry = StoreFile & { key: string };
type HudDisplayAnswer = { chosen: string; displays: string[] };
/** Whether the rider is arranging the HUD, and the display (by name) the HUD is on now. */
export type HudArrangeState = { arranging: boolean; display: string };
/** A drawn part of the HUD (a group, or the arrange toolbar) in CSS px of its window. */
export type HudBox = { name: string; x: number; y: number; width: number; height: number };
/** The rider's units, as the contract lists them. */
export type Units = Contract["units"][number] & ("metric" | "imperial");
export type CueTone = "count" | "change";
/** One cue of the ride engine's plan: when (wall-clock ms) and which tone. */
export type PlannedCue = { atMs: number; tone: CueTone };
export type CueSoundsAnswer = { enabled: boolean; volume: number };
/**
 * The global shortcut that hides and shows the HUD: the accelerator as GTK writes it ("<Control><Alt>h"),
 * its label ("Ctrl+Alt+H"), how the desktop is asked for it, whether it holds, and the command a
 * rider can bind in the desktop's keyboard settings instead.
 */
export type HudShortcutState = {
  accelerator: string;
  label: string;
  mechanism: "portal" | "x11" | "xwayland" | "none";
  state: "active" | "taken" | "unavailable";
  command: string;
};
/**
 * The HUD in a browser as the settings window shows it: the rider's choice, whether the server
 * listens (or why not), and the parts of its links (the token only while other devices may look).
 */
export type BrowserSourceState = {
  enabled: boolean;
  port: number;
  lan: boolean;
  listening: boolean;
  error: string | null;
  localUrl: string;
  lanUrl: string | null;
  token: string | null;
};
/** Whether any tray on the desktop shows the application's icon. */
type TrayPresence = { shown: boolean };

/** Each command's arguments (`undefined`: it takes none) and what it answers. */
export interface CommandShapes {
  startOauthLoopback: { args: { state: string }; result: number };
  startPollTimer: { args: { intervalMs: number }; result: null };
  stopPollTimer: { args: undefined; result: null };
  connectWs: { args: { ip: string; port: number; code: string }; result: null };
  disconnectWs: { args: undefined; result: null };
  preventSleep: { args: undefined; result: null };
  allowSleep: { args: undefined; result: null };
  showHud: { args: undefined; result: null };
  hideHud: { args: undefined; result: null };
  showSettings: { args: undefined; result: null };
  hudDisplay: { args: undefined; result: HudDisplayAnswer };
  chooseHudDisplay: { args: { name: string }; result: HudDisplayAnswer };
  arrangeHud: { args: { arranging: boolean }; result: HudArrangeState };
  hudArrangeState: { args: undefined; result: HudArrangeState };
  reportHudBoxes: { args: { boxes: HudBox[] }; result: null };
  measurementUnits: { args: undefined; result: Units };
  scheduleCues: { args: { cues: PlannedCue[] }; result: null };
  cueSounds: { args: undefined; result: CueSoundsAnswer };
  setCueSounds: { args: { enabled: boolean; volume: number; preview?: boolean }; result: CueSoundsAnswer };
  hudShortcut: { args: undefined; result: HudShortcutState };
  setHudShortcut: { args: { accelerator: string }; result: HudShortcutState };
  browserSource: { args: undefined; result: BrowserSourceState };
  chooseBrowserSource: { args: { enabled: boolean; port: number; lan: boolean }; result: BrowserSourceState };
  newBrowserSourceLink: { args: undefined; result: BrowserSourceState };
  setPanelVisibility: { args: { group: string; visible: boolean }; result: null };
  trayPresence: { args: undefined; result: TrayPresence };
  quit: { args: undefined; result: null };
  deepLinkGetCurrent: { args: undefined; result: string[] | null };
  openerOpenUrl: { args: { url: string }; result: null };
  appServiceUrls: { args: undefined; result: { apiBaseUrl: string; webBaseUrl: string } };
  appVersion: { args: undefined; result: string };
  eventEmitTo: { args: { target: WindowLabel; event: EventName; payload: unknown }; result: null };
  httpFetch: {
    args: { requestId: number; method: string; url: string; headers: Record<string, string>; body: string | null };
    result: { status: number; ok: boolean; body: JsonValue | null; text: string };
  };
  httpCancel: { args: { requestId: number }; result: null };
  storeLoad: { args: StoreFile; result: null };
  storeGet: { args: StoreEntry; result: JsonValue | null };
  storeSet: { args: StoreEntry & { value: unknown }; result: null };
  storeDelete: { args: StoreEntry; result: boolean };
  storeSave: { args: StoreFile; result: null };
  storeHas: { args: StoreEntry; result: boolean };
  storeKeys: { args: StoreFile; result: string[] };
  storeValues: { args: StoreFile; result: JsonValue[] };
  storeEntries: { args: StoreFile; result: [string, JsonValue][] };
  storeLength: { args: StoreFile; result: number };
  storeClear: { args: StoreFile; result: null };
  storeReset: { args: StoreFile; result: null };
  storeReload: { args: StoreFile; result: null };
  updaterCheck: {
    args: undefined;
    result: { version: string; currentVersion?: string | null; date?: string | null; body?: string | null } | null;
  };
  updaterDownloadAndInstall: { args: undefined; result: null };
  processRelaunch: { args: undefined; result: null };
  autostartIsEnabled: { args: undefined; result: boolean };
  autostartEnable: { args: undefined; result: null };
  autostartDisable: { args: undefined; result: null };
}

/** What each event carries, as its sender sends it. */
export interface EventPayloads {
  pollTick: null;
  wsState: { state: "connecting" | "open" | "closed" };
  /** One message of the trainer application, unread: `readLanMessage` takes it in. */
  wsMessage: JsonValue;
  oauthTokens: { accessToken: string; refreshToken: string; email: string };
  rideData: RidePublication;
  resendSparkline: Record<string, never>;
  authSignedOut: Record<string, never>;
  authRestored: Record<string, never>;
  recheckUpdate: Record<string, never>;
  hudVisibilityToggle: { group: string; visible: boolean };
  trayPresenceChange: TrayPresence;
  hudSizeChange: { percent: number };
  hudDisplayChange: HudDisplayAnswer;
  hudArrangeState: HudArrangeState;
  windowFocus: boolean;
  updateDownloadProgress: { downloadedBytes: number; totalBytes: number | null };
  hudUnitsChange: { units: Units };
  hudShortcutChange: HudShortcutState;
}

type Exactly<A, B> = [A] extends [B] ? ([B] extends [A] ? true : never) : never;
/** Fails the type check when the tables above and contracts/bridge.json name different commands or events. */
export const SHAPES_MATCH_CONTRACT: Exactly<keyof CommandShapes, CommandKey> & Exactly<keyof EventPayloads, EventKey> =
  true;

export type CommandArgs<K extends CommandKey> = CommandShapes[K]["args"];
export type CommandResult<K extends CommandKey> = CommandShapes[K]["result"];
/** A command that takes no arguments. */
export type PlainCommand = { [K in CommandKey]: CommandArgs<K> extends undefined ? CommandName<K> : never }[CommandKey];

/**
 * A payload as a page receives it: from another process, so its fields are not to be trusted
 * until checked.
 */
export type Received<P> = P extends readonly unknown[]
  ? unknown
  : P extends object
    ? { readonly [F in keyof P]?: unknown } | null
    : unknown;

export const WINDOWS = contract.windows as { readonly [K in WindowKey]: WindowLabel & { readonly __window: K } };
export const EVENTS = contract.events as { readonly [K in EventKey]: EventName<K> };
export const COMMANDS = contract.commands as { readonly [K in CommandKey]: CommandName<K> };
/** The events of the HUD server's live feed (Server-Sent Events) to the HUD in a browser. */
export const FEED_EVENTS = contract.feedEvents;

/** The HUD's panels, ride group first, then route group, with their group and tray labels. */
export type PanelGroup = keyof Contract["panels"] & ("ride" | "route");
export interface PanelEntry {
  key: string;
  label: string;
  group: PanelGroup;
}
const PANEL_GROUPS: readonly PanelGroup[] = ["ride", "route"];
export const PANELS: readonly PanelEntry[] = PANEL_GROUPS.flatMap((group) =>
  contract.panels[group].map((panel) => ({ ...panel, group })),
);

/** How a stored visibility map reads, case by case; the host's tests read the same table. */
export const STORED_VISIBILITY_CASES = contract.panels.storedValueCases;

export const HUD_SIZES: readonly number[] = contract.hudSizes;

/** Metric first: the units of a locale that says nothing else. */
export const UNITS = contract.units as readonly Units[];
/** The names of the HUD's groups, each placed as one (see `hudGroups` in the contract). */
export const HUD_GROUP_NAMES: readonly string[] = contract.hudGroups.names;

/** The HUD's stored preferences: one file, each key written by one side only. */
export type HudPrefsKey = keyof Contract["hudPrefs"]["keys"];
export const HUD_PREFS = contract.hudPrefs as {
  readonly file: string;
  readonly keys: { readonly [K in HudPrefsKey]: { readonly writer: WindowKey | "host" } };
};
export const HUD_PREFS_FILE = HUD_PREFS.file;
/** The stored preferences the HUD in a browser is sent: the HUD's look only. */
export const BROWSER_PAGE_PREFS = contract.hudPrefs.browserPage as readonly HudPrefsKey[];
