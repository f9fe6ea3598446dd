import { useEffect, useLayoutEffect, useRef, useState, type RefObject } from "react";
import { fitHudScale, steadyFit, type Fit, type GroupSizes, type Screen } from "./fitScale";

function screenSize(): Screen {
  return { width: window.innerWidth, height: window.innerHeight };
}

/** A group's size in design px: offset sizes leave the group's own zoom out. */
function groupSize(root: HTMLElement, name: string): { width: number; height: number } {
  const el = root.querySelector<HTMLElement>(`[data-hud-group="${name}"]`);
  return { width: el?.offsetWidth ?? 0, height: el?.offsetHeight ?? 0 };
}

function readGroups(root: HTMLElement): GroupSizes {
  return { topLeft: groupSize(root, "top-left"), topRight: groupSize(root, "top-right"), bottomLeft: groupSize(root, "bottom-left") };
}

/**
 * The chosen scale fitted to the screen (see fitScale.ts), followed as the groups' contents and
 * the window change. Where the page cannot watch sizes, the chosen scale as it is.
 */
export function useFittedScale(root: RefObject<HTMLElement | null>, chosen: number): Fit {
  const [groups, setGroups] = useState<GroupSizes | null>(null);
  const [screen, setScreen] = useState(screenSize);

  useLayoutEffect(() => {
    const el = root.current;
    if (!el || typeof ResizeObserver === "undefined") return;
    const measure = () => {
      const next = readGroups(el);
      setGroups((now) => (JSON.stringify(now) === JSON.stringify(next) ? now : next));
    };
    const resize = () => setScreen(screenSize());
    const observer = new ResizeObserver(measure);
    el.querySelectorAll("[data-hud-group]").forEach((g) => observer.observe(g));
    measure();
    window.addEventListener("resize", resize);
    return () => {
      observer.disconnect();
      window.removeEventListener("resize", resize);
    };
  }, [root]);

  const drawn = useRef<Fit | null>(null);
  const fit = steadyFit(drawn.current, fitHudScale(chosen, screen, groups));
  useEffect(() => {
    drawn.current = fit;
  });
  return fit;
}
