// The tray menu's actions, reached the way a desktop's tray host reaches them: org.gtk.Actions
// on the session bus.
import { execFileSync } from "node:child_process";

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
