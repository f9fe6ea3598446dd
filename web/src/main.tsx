import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { RootView } from "./RootView";
import "./styles/app.css";

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <RootView path={window.location.pathname} />
  </StrictMode>,
);
