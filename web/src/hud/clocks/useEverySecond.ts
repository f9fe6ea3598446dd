import { useEffect, useLayoutEffect, useRef } from "react";

/** Calls `onTick` every 1000 ms while `active`; stops when it turns false or the view goes. */
export function useEverySecond(active: boolean, onTick: () => void): void {
  const latest = useRef(onTick);
  useLayoutEffect(() => {
    latest.current = onTick;
  });
  useEffect(() => {
    if (!active) return;
    const id = setInterval(() => latest.current(), 1000);
    return () => clearInterval(id);
  }, [active]);
}
