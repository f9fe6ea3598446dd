import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { RootView } from "./RootView";
import "./styles/app.css";

// The HUD's region boundaries log a fault once themselves; React's own report of every caught
// fault would repeat it each time a region is drawn again.
createRoot(document.getElementById("root")!, { onCaughtError: () => {} }).render(
  <StrictMode>
    <RootView path={window.location.pathname} />
  </StrictMode>,
);
