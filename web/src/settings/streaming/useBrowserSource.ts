import { useEffect, useState } from "react";
import { invoke } from "../../core/bridge";
import {
  BROWSER_SOURCE_COMMAND,
  BROWSER_SOURCE_OFF,
  CHOOSE_BROWSER_SOURCE_COMMAND,
  NEW_BROWSER_SOURCE_LINK_COMMAND,
  readBrowserSourceState,
  type BrowserSourceState,
} from "./browserSourceState";

export interface BrowserSourceChoice {
  enabled: boolean;
  port: number;
  lan: boolean;
}

/**
 * The HUD in a browser as the host holds it: asked when the window opens, then each choice sent
 * to the host, which applies it at once and answers with what now stands (a port in use with the
 * error).
 */
export function useBrowserSource(): {
  state: BrowserSourceState;
  choose: (choice: BrowserSourceChoice) => void;
  newLink: () => void;
} {
  const [state, setState] = useState(BROWSER_SOURCE_OFF);
  const take = (answer: unknown) => {
    const next = readBrowserSourceState(answer);
    if (next) setState(next);
  };
  useEffect(() => {
    let live = true;
    invoke(BROWSER_SOURCE_COMMAND)
      .then((answer) => live && take(answer))
      .catch(() => {});
    return () => {
      live = false;
    };
  }, []);
  const choose = (choice: BrowserSourceChoice) => {
    setState((current) => ({ ...current, ...choice }));
    invoke(CHOOSE_BROWSER_SOURCE_COMMAND, choice)
      .then(take)
      .catch(() => {});
  };
  const newLink = () => {
    invoke(NEW_BROWSER_SOURCE_LINK_COMMAND)
      .then(take)
      .catch(() => {});
  };
  return { state, choose, newLink };
}
