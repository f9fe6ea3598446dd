// The page tests' stand-in for the host bridge, as web/src/test/fakeBridge.ts is for the unit
// tests: `window.__ORVANE__` with an in-memory store, events the test sends, the answers the test
// gives, and a command it does not know refused as the host refuses it.

/**
 * Installs the fake host in the page: `page.addInitScript(fakeHost, setup)`. It runs in the page,
 * so it uses nothing from this module. `setup`:
 * - `label`: the window's label ("hud" or "settings");
 * - `files`: the store's files by name, key → value, as the page finds them;
 * - `answers`: a fixed answer by command; `refusals`: an error by command, which fails it (the
 *   store, `plugin:event|emit_to`, the service's URLs, the start-up links — none —, the
 *   locale's units, the cues' sound, the HUD's shortcut, the HUD's report of what it draws and
 *   whether a tray shows the icon — one does — are answered already);
 * - `service`: the service's answers to `plugin:http|fetch` by path (200 and that body; a path
 *   without one answers 200 and no body);
 * - `arranging`, `display`: the arrange mode the host holds, and the display the HUD is on
 *   (`arrange_hud` switches the mode and tells the page, as the host does).
 * An answer that needs the call's arguments is added by a later init script, with
 * `window.__ORVANE__.on(cmd, handler)`.
 */
export function fakeHost({ label, files = {}, answers = {}, refusals = {}, service = {}, arranging = false, display = "screen" }) {
  const handlers = {};
  const listeners = {};
  const file = (a) => (host.files[a.name] ??= {});
  const host = {
    label,
    /** The store's files by name: key → value, as set. */
    files: structuredClone(files),
    invocations: [],
    /** Events sent to windows through `plugin:event|emit_to`. */
    emitted: [],
    on(cmd, handler) {
      handlers[cmd] = handler;
      return host;
    },
    fail(cmd, error) {
      return host.on(cmd, () => {
        throw error;
      });
    },
    async invoke(cmd, args = {}) {
      host.invocations.push({ cmd, args });
      if (handlers[cmd]) return handlers[cmd](args);
      // Said on the console too, so that the test fails on it (see pageChecks' watch).
      console.error(`[fake host] unknown command ${cmd}`);
      throw `unknown command \`${cmd}\``;
    },
    listen(event, handler) {
      (listeners[event] ??= new Set()).add(handler);
      return () => listeners[event].delete(handler);
    },
    /** Delivers an event to this window's listeners, as the host would. */
    emit(event, payload) {
      listeners[event]?.forEach((h) => h({ event, payload }));
    },
    calls(cmd) {
      return host.invocations.filter((i) => i.cmd === cmd).map((i) => i.args);
    },
  };
  host
    .on("plugin:store|load", (a) => (file(a), null))
    .on("plugin:store|save", () => null)
    .on("plugin:store|get", (a) => file(a)[a.key] ?? null)
    .on("plugin:store|entries", (a) => Object.entries(file(a)))
    .on("plugin:store|set", (a) => void (file(a)[a.key] = a.value))
    .on("plugin:store|delete", (a) => {
      const had = a.key in file(a);
      delete file(a)[a.key];
      return had;
    })
    .on("plugin:event|emit_to", ({ target, event, payload }) => {
      host.emitted.push({ target, event, payload });
      if (target === label) host.emit(event, payload);
      return null;
    })
    .on("hud_arrange_state", () => ({ arranging, display }))
    .on("arrange_hud", (a) => {
      arranging = a.arranging;
      host.emit("hud-arrange-state", { arranging, display });
      return { arranging, display };
    })
    .on("report_hud_boxes", () => null)
    .on("plugin:app|service_urls", () => ({ apiBaseUrl: "https://api.orvane.test", webBaseUrl: "https://orvane.test" }))
    .on("plugin:deep-link|get_current", () => null)
    // The rider's own ways as a fresh install has them: metric, cues off, Ctrl+Alt+H held on X11.
    .on("measurement_units", () => "metric")
    .on("cue_sounds", () => ({ enabled: false, volume: 80 }))
    .on("set_cue_sounds", ({ enabled, volume }) => ({ enabled, volume }))
    .on("hud_shortcut", () => ({
      accelerator: "<Control><Alt>h", label: "Ctrl+Alt+H", mechanism: "x11", state: "active", command: "orvane --toggle-hud",
    }))
    .on("tray_presence", () => ({ shown: true }))
    .on("plugin:http|fetch", (a) => {
      const body = service[new URL(a.url).pathname] ?? null;
      return { status: 200, ok: true, body, text: body === null ? "" : JSON.stringify(body) };
    });
  for (const [cmd, value] of Object.entries(answers)) host.on(cmd, () => structuredClone(value));
  for (const [cmd, error] of Object.entries(refusals)) host.fail(cmd, error);
  window.__ORVANE__ = host;
}

/** Sends a host event to the page, as the host sends one to its window. */
export function sendEvent(page, event, payload = {}) {
  return page.evaluate(([e, p]) => window.__ORVANE__.emit(e, p), [event, payload]);
}
