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

  // A call is its command and arguments as JSON; an argument named `payload` follows on a line of
  // its own, as JSON text the host passes on without reading it (JSON text holds no raw newline).
  function callText(cmd, args) {
    if (args === undefined || args === null || typeof args !== "object" || !("payload" in args))
      return JSON.stringify({ cmd: String(cmd), args: args === undefined ? {} : args });
    const { payload, ...rest } = args;
    const text = JSON.stringify(payload);
    return JSON.stringify({ cmd: String(cmd), args: rest }) + "\n" + (text === undefined ? "null" : text);
  }

  function invoke(cmd, args) {
    if (!channel) return Promise.reject("host bridge unavailable");
    const message = callText(cmd, args);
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

  // Delivers an event whose payload the host passed on as JSON text; text that is not JSON is
  // dropped with a word on the console.
  function dispatchText(event, text) {
    let payload;
    try {
      payload = JSON.parse(text);
    } catch (error) {
      console.error("[bridge] " + event + " dropped: its payload is not JSON");
      return;
    }
    dispatch(event, payload);
  }

  Object.defineProperty(window, "__ORVANE__", {
    value: Object.freeze({ label, invoke, listen, dispatch, dispatchText }),
    writable: false,
    configurable: false,
  });
})(__ORVANE_WINDOW_LABEL__);
