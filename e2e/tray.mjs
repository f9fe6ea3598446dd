// The tray menu's actions, reached the way a desktop's tray host reaches them: org.gtk.Actions
// on the session bus.
import { execFileSync } from "node:child_process";
import { waitFor } from "./x11.mjs";

const APP_ID = "app.orvane.desktop";
const OBJECT_PATH = "/" + APP_ID.replaceAll(".", "/");

// `env` names the session bus the application is on (the test's own by default). With
// `answerWithin` (seconds), the call fails unless the application answers that soon after it was
// sent, however long gdbus itself took to start.
function gdbus(env, method, args = [], answerWithin = 25) {
  return execFileSync(
    "gdbus",
    ["call", "--session", "--timeout", String(answerWithin), "--dest", APP_ID, "--object-path", OBJECT_PATH,
      "--method", `org.gtk.Actions.${method}`, ...args],
    { env, encoding: "utf8", timeout: 60000, stdio: ["ignore", "pipe", "pipe"] },
  );
}

/** Each action's state as the menu shows it: true/false for check items, null for plain ones. */
export function trayStates(env = process.env, answerWithin) {
  const text = gdbus(env, "DescribeAll", [], answerWithin);
  const states = {};
  // Entries look like 'power': (true, '', [<true>]) or 'quit': (true, '', []); gdbus writes the
  // first signature as "signature ''".
  for (const m of text.matchAll(/'([\w-]+)': \((true|false), (?:signature )?'[^']*', \[([^\]]*)\]\)/g))
    states[m[1]] = m[3] === "" ? null : m[3].includes("true");
  return states;
}

export function activate(action, env = process.env) {
  gdbus(env, "Activate", [action, "[]", "{}"]);
}

/** Resolves with the actions' states once the application's actions answer on the bus. */
export const waitForTray = (env = process.env) =>
  waitFor("the tray on the session bus", () => {
    try {
      return trayStates(env);
    } catch {
      return null;
    }
  }, 60000, 500);

/**
 * A bridge command as if a page sent it (`{ window, cmd, args }`), through the action that only
 * the test-bridge build of the application has.
 */
export function testBridgeCall(call, env = process.env) {
  gdbus(env, "Activate", ["test-bridge-call", `[<${JSON.stringify(JSON.stringify(call))}>]`, "{}"]);
}

const ITEM_PATH = "/org/ayatana/NotificationItem/" + APP_ID.replaceAll(".", "_");

function call(env, path, method, ...args) {
  return execFileSync("gdbus", ["call", "--session", "--dest", APP_ID, "--object-path", path, "--method", method, ...args],
    { env, encoding: "utf8", timeout: 10000, stdio: ["ignore", "pipe", "pipe"] });
}

/** A property of the tray's StatusNotifierItem, as gdbus prints it. */
export function trayItemProperty(name, env = process.env) {
  return call(env, ITEM_PATH, "org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierItem", name).trim();
}

const menuPath = (env) => trayItemProperty("Menu", env).match(/'([^']+)'/)[1];

/**
 * The menu as a tray host draws it, read from its dbusmenu export after AboutToShow: one entry
 * per item, { id, label, check: true/false (a tick box) or null (plain), enabled }, or
 * { separator: true }.
 */
export function trayMenu(env = process.env) {
  const path = menuPath(env);
  call(env, path, "com.canonical.dbusmenu.AboutToShow", "0");
  const layout = call(env, path, "com.canonical.dbusmenu.GetLayout", "--", "0", "-1", "@as []");
  // Children look like <(5, {'label': <'Power'>, 'toggle-type': <'checkmark'>, 'toggle-state': <1>}, @av [])>;
  // the items of a submenu come in its place, the submenu's own entry (with children) is left out.
  return [...layout.matchAll(/<\((\d+), \{([^}]*)\}, @av \[\]\)>/g)].map(([, id, body]) => {
    const prop = (key) => body.match(new RegExp(`'${key}': <([^>]*)>`))?.[1];
    if (prop("type") === "'separator'") return { separator: true };
    const toggle = prop("toggle-type");
    return {
      id: Number(id),
      label: prop("label")?.replace(/^'|'$/g, ""),
      check: toggle ? prop("toggle-state") === "1" : null,
      enabled: prop("enabled") !== "false",
      ...(toggle === "'radio'" ? { radio: true } : {}),
    };
  });
}

/** Clicks a menu item in the dbusmenu export, as a tray host does. */
export function clickTrayItem(label, env = process.env) {
  const item = trayMenu(env).find((entry) => entry.label === label);
  call(env, menuPath(env), "com.canonical.dbusmenu.Event", String(item.id), "clicked", "<0>", "0");
}
