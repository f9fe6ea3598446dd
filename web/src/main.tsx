import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { RootView } from "./RootView";

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <RootView path={window.location.pathname} />
  </StrictMode>,
);
