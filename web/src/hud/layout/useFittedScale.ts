import { useEffect, useRef, useState } from "react";
import { fitHudScale, steadyFit, type Fit, type GroupSizes as FitGroups, type Screen } from "./fitScale";
import type { GroupSizes } from "./useGroupSizes";

function screenSize(): Screen {
  return { width: window.innerWidth, height: window.innerHeight };
}

const NOTHING = { width: 0, height: 0 };

/** What the fit reads: the left edge's groups and the power tiles, in design px. */
function fitGroups(sizes: GroupSizes): FitGroups | null {
  if (sizes.size === 0) return null;
  return {
    topLeft: sizes.get("progress") ?? NOTHING,
    topRight: sizes.get("power") ?? NOTHING,
    bottomLeft: sizes.get("metrics") ?? NOTHING,
  };
}

/** The window's size, followed as it changes. */
export function useScreenSize(): Screen {
  const [screen, setScreen] = useState(screenSize);
  useEffect(() => {
    const resize = () => setScreen(screenSize());
    window.addEventListener("resize", resize);
    return () => window.removeEventListener("resize", resize);
  }, []);
  return screen;
}

/**
 * The chosen scale fitted to the screen (see fitScale.ts), followed as the groups' sizes and the
 * window change. Until the groups are measured, the chosen scale as it is.
 */
export function useFittedScale(sizes: GroupSizes, screen: Screen, chosen: number): Fit {
  const drawn = useRef<Fit | null>(null);
  const fit = steadyFit(drawn.current, fitHudScale(chosen, screen, fitGroups(sizes)));
  useEffect(() => {
    drawn.current = fit;
  });
  return fit;
}
