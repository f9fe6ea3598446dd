// The page's side of the host bridge, injected at document start into the top frame of every
// window. The host writes the window's label, as a JSON string, in place of the argument below.
(function (label) {
  "use strict";
  if (window.__ORVANE__) return;

  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.orvane;
  const listeners = new Map();

  function errorText(error) {
    if (typeof error === "string") return error;
    if (error && typeof error.message === "string") return error.message;
    return String(error);
  }

  function invoke(cmd, args) {
    if (!channel) return Promise.reject("host bridge unavailable");
    const message = JSON.stringify({ cmd: String(cmd), args: args === undefined ? {} : args });
    return channel.postMessage(message).then(
      (text) => (typeof text === "string" && text !== "" ? JSON.parse(text) : null),
      (error) => Promise.reject(errorText(error)),
    );
  }

  function listen(event, handler) {
    if (!listeners.has(event)) listeners.set(event, new Set());
    const entry = { handler };
    listeners.get(event).add(entry);
    return () => {
      const set = listeners.get(event);
      if (set) set.delete(entry);
    };
  }

  function dispatch(event, payload) {
    const set = listeners.get(event);
    if (!set) return;
    for (const entry of Array.from(set)) {
      try {
        entry.handler({ event, payload });
      } catch (error) {
        console.error("[bridge] listener of " + event + " failed:", error);
      }
    }
  }

  Object.defineProperty(window, "__ORVANE__", {
    value: Object.freeze({ label, invoke, listen, dispatch }),
    writable: false,
    configurable: false,
  });
})(__ORVANE_WINDOW_LABEL__);
