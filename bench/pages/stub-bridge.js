// A stand-in for the host's bridge so that the built pages mount in a plain browser: every
// command answers null (a store file's entries: none), and `dispatch` delivers events to the
// page's listeners as the host's does. The window's label comes from the path.
(() => {
  const handlers = new Map();
  window.__ORVANE__ = {
    label: location.pathname.startsWith("/hud") ? "hud" : "settings",
    invoke: (cmd) => Promise.resolve(cmd === "plugin:store|entries" ? [] : null),
    listen(event, handler) {
      if (!handlers.has(event)) handlers.set(event, new Set());
      handlers.get(event).add(handler);
      return () => handlers.get(event).delete(handler);
    },
    dispatch(event, payload) {
      for (const handler of handlers.get(event) ?? []) handler({ event, payload });
    },
  };
})();
