// The tray as a rider's desktop shows it: the menu that a tray host draws from the dbusmenu
// export, and the icon on a dark and on a light panel (a tint2 panel whose system tray takes the
// icon). Pictures of both panels go to artifacts/tray/.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { artifacts, launch, privateDesktop, startApp, stop, stopAll } from "./harness.mjs";
import { activate, clickTrayItem, trayItemProperty, trayMenu, trayStates } from "./tray.mjs";
import { colourShare, screenshot, waitFor, windowInfo } from "./x11.mjs";

const PANEL_HEIGHT = 30;
const shots = join(artifacts, "tray");
mkdirSync(shots, { recursive: true });

const desktop = privateDesktop();
const SCREEN = "screen"; // what GDK calls Xvfb's only output
let app;

/**
 * The menu a rider sees, written out: a tick box per panel, the HUD size and display submenus'
 * choices, the plain items. `displays` are the display submenu's items after "Primary display".
 */
function expectedMenu(unticked, displays = AWAY_CHOSEN) {
  const check = (label) => ({ label, check: !unticked.includes(label), enabled: true });
  return [
    { label: "Show HUD", check: null, enabled: false },
    { separator: true },
    ...["Power", "Total Time", "Intervals", "Heart rate / Energy / Cadence", "Messages", "Ride Graph"].map(check),
    { separator: true },
    { label: "Route rides", check: null, enabled: false },
    ...["Gradient", "Distance", "Segment", "Route Map", "Elevation Profile"].map(check),
    { separator: true },
    ...["100 %", "125 %", "150 %", "200 %"].map((label) => ({ label, check: label === "100 %", enabled: true, radio: true })),
    ...displays,
    { label: "Arrange HUD…", check: null, enabled: true },
    { label: "Settings", check: null, enabled: true },
    { label: "Quit Orvane", check: null, enabled: true },
  ];
}

// Xvfb's one screen is the one display; the stored choice is a display that is not connected.
const radio = (label, check, enabled = true) => ({ label, check, enabled, radio: true });
const AWAY_CHOSEN = [radio("Primary display", false), radio(SCREEN, false), radio("LG TV (not connected)", true, false)];

const drawnMenu = () => trayMenu().map(({ id, ...item }) => item);

/** Starts a panel across the top (under openbox, which tint2 needs) whose only item is the system tray. */
function panel(name, colour) {
  const config = join(desktop.home, `tint2-${name}`);
  writeFileSync(config, [
    "rounded = 0", "border_width = 0", `background_color = ${colour} 100`,
    "panel_items = S", "panel_position = top center horizontal", `panel_size = 100% ${PANEL_HEIGHT}`,
    "panel_background_id = 1", "systray_padding = 4 4 4", "systray_icon_size = 22", "",
  ].join("\n"));
  return launch("tint2", ["-c", config], desktop.env, `tint2 (${name})`);
}

const strip = () => ({ x: 0, y: 0, width: windowInfo("root").width, height: PANEL_HEIGHT });

/** Pixels of the panel strip whose grey level is at least 0.3 away from the panel's own. */
function standingOut(png, colour) {
  const grey = execFileSync("convert", ["xc:" + colour, "-colorspace", "gray", "-format", "%[fx:u]", "info:"],
    { encoding: "utf8" });
  const { width } = strip();
  return Number(execFileSync("convert", [
    png, "-crop", `${width}x${PANEL_HEIGHT}+0+0`, "+repage", "-alpha", "off", "-colorspace", "gray",
    "-fx", `abs(u-${grey}) >= 0.3 ? 1 : 0`, "-format", "%[fx:round(mean*w*h)]", "info:",
  ], { encoding: "utf8" }));
}

/** Waits for the icon to stand out on the panel; saves the strip, magnified, as the artifact. */
async function iconOn(name, colour) {
  const png = join(shots, `screen-${name}.png`);
  const count = await waitFor(`the tray icon on the ${name} panel`, () => {
    screenshot(png);
    // The panel first (most of the strip in its colour), then enough of the icon on it.
    if (colourShare(png, strip(), colour) < 0.9) return false;
    const n = standingOut(png, colour);
    return n >= 40 && n;
  }, 30000, 500).catch((error) => {
    error.message += ` (panel picture in ${png})`;
    throw error;
  });
  execFileSync("convert", [png, "-crop", `320x${PANEL_HEIGHT}+0+0`, "+repage", "-scale", "400%",
    join(shots, `${name}-panel.png`)]);
  return count;
}

before(async () => {
  mkdirSync(desktop.dataFolder, { recursive: true });
  writeFileSync(join(desktop.dataFolder, "hud-prefs.json"),
    JSON.stringify({ visibility: { power: false, segment: false }, hudDisplay: "LG TV" }));
  launch("openbox", ["--sm-disable"], desktop.env, "openbox");
  app = startApp(desktop.env);
  await waitFor("the tray on the session bus", () => {
    try {
      return trayMenu().length > 1;
    } catch {
      return false;
    }
  }, 30000, 250).catch((error) => {
    error.message += `\n--- the application wrote:\n${app.log}`;
    throw error;
  });
});

after(async () => {
  await stopAll();
  await desktop.remove();
});

test("tray hosts see the application's id and the menu with the stored ticks, plain items and a disabled header", () => {
  assert.equal(trayItemProperty("Id"), "(<'app.orvane.desktop'>,)");
  assert.deepEqual(drawnMenu(), expectedMenu(["Power", "Segment"]));
});

test("a click in the host's menu and a toggle of the action both show in the drawn menu", async () => {
  clickTrayItem("Messages");
  await waitFor("Messages unticked", () => drawnMenu().find((i) => i.label === "Messages").check === false, 10000, 200);
  assert.equal(trayStates().messages, false, "the host's click reached the action");
  activate("power");
  await waitFor("Power ticked", () => drawnMenu().find((i) => i.label === "Power").check === true, 10000, 200);
  assert.deepEqual(drawnMenu(), expectedMenu(["Segment", "Messages"]));
});

test("a display chosen in the menu is stored and the absent one leaves the menu", async () => {
  clickTrayItem(SCREEN);
  const chosen = [radio("Primary display", false), radio(SCREEN, true)];
  const expected = JSON.stringify(expectedMenu(["Segment", "Messages"], chosen));
  await waitFor("the screen chosen", () => JSON.stringify(drawnMenu()) === expected, 10000, 200);
  // Beside the panel map, which stays.
  const prefs = () => JSON.parse(readFileSync(join(desktop.dataFolder, "hud-prefs.json"), "utf8"));
  await waitFor("the choice stored", () => prefs().hudDisplay === SCREEN, 10000, 200).catch((error) => {
    error.message += `: ${JSON.stringify(prefs())}`;
    throw error;
  });
  assert.equal(prefs().visibility?.segment, false, "the panel map stays in the file");
});

test("the icon stands out on a dark and on a light panel", async () => {
  const dark = panel("dark", "#20242c");
  const onDark = await iconOn("dark", "#20242c");
  await stop(dark);
  panel("light", "#eeeeee");
  const onLight = await iconOn("light", "#eeeeee");
  assert.ok(onDark >= 40 && onLight >= 40, `${onDark} and ${onLight} pixels stand out`);
});
