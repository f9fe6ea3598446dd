import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { RootView } from "./RootView";
import "./styles/app.css";

// The HUD's region boundaries log a fault once themselves; React's own report of every caught
// fault would repeat it each time a region is drawn again.
createRoot(document.getElementById("root")!, { onCaughtError: () => {} }).render(
  <StrictMode>
    <RootView path={window.location.pathname} search={window.location.search} />
  </StrictMode>,
);

// A benchmark build's settings page runs the scenario the benchmark's page server names.
declare global {
  interface Window {
    __ORVANE_BENCH__?: string;
  }
}
if (
  import.meta.env.VITE_BENCH === "1" &&
  window.location.pathname !== "/hud" &&
  window.__ORVANE_BENCH__ === "long-ride"
)
  void import("./bench/longRideScenario").then(({ runLongRide }) => runLongRide());
