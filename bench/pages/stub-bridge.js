// A stand-in for the host's bridge so that the built pages mount in a plain browser: every
// command answers null and no event ever arrives. The window's label comes from the path.
window.__ORVANE__ = {
  label: location.pathname.startsWith("/hud") ? "hud" : "settings",
  invoke: () => Promise.resolve(null),
  listen: () => () => {},
  dispatch: () => {},
};
