import { useEffect, useState } from "react";
import { invoke, listen } from "../core/bridge";
import { COMMANDS, EVENTS } from "../core/contract";

/**
 * Whether a tray on the desktop shows the icon: the host's answer, then each change it reports
 * (a tray extension turned on or off). Until the host has answered, a tray is taken to be there,
 * so that nothing is said that is not known.
 */
export function useTrayPresence(): boolean {
  const [shown, setShown] = useState(true);
  useEffect(() => {
    let live = true;
    let told = false;
    const stop = listen(EVENTS.trayPresenceChange, ({ payload }) => {
      if (typeof payload?.shown !== "boolean") return;
      told = true;
      setShown(payload.shown);
    });
    invoke(COMMANDS.trayPresence)
      .then((answer) => live && !told && typeof answer?.shown === "boolean" && setShown(answer.shown))
      .catch(() => {});
    return () => {
      live = false;
      stop();
    };
  }, []);
  return shown;
}
