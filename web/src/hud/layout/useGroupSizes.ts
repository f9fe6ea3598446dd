import { useLayoutEffect, useState, type RefObject } from "react";
import type { Size } from "./box";
import { isHudGroup, type HudGroup } from "./hudGroups";
import { elementZoom, screenRect } from "./screenRect";

/** The shown groups' sizes in design px; a group that draws nothing is left out. */
export type GroupSizes = ReadonlyMap<HudGroup, Size>;

const NONE: GroupSizes = new Map();

function measure(root: HTMLElement): Map<HudGroup, Size> {
  const sizes = new Map<HudGroup, Size>();
  for (const el of root.querySelectorAll<HTMLElement>("[data-hud-group]")) {
    const group = el.dataset.hudGroup;
    if (!isHudGroup(group) || el.offsetWidth === 0 || el.offsetHeight === 0) continue;
    // The drawn size over the group's zoom: fractions kept, so that groups placed edge to edge
    // from these sizes meet exactly.
    const r = screenRect(el);
    const zoom = elementZoom(el);
    sizes.set(group, { width: r.width / zoom, height: r.height / zoom });
  }
  return sizes;
}

const same = (a: GroupSizes, b: GroupSizes) =>
  a.size === b.size && [...a].every(([g, s]) => b.get(g)?.width === s.width && b.get(g)?.height === s.height);

/**
 * The groups' sizes, measured after every render before it is painted (a group that comes, goes
 * or changes with the render is placed in that frame already) and whenever a group's size changes
 * by itself (its fonts arrive). Empty where the page cannot watch sizes.
 */
export function useGroupSizes(root: RefObject<HTMLElement | null>): GroupSizes {
  const [sizes, setSizes] = useState<GroupSizes>(NONE);
  const [observer] = useState(() =>
    typeof ResizeObserver === "undefined" ? null : new ResizeObserver(() => update()),
  );
  const update = () => {
    const el = root.current;
    if (!el) return;
    const next = measure(el);
    setSizes((now) => (same(now, next) ? now : next));
  };
  useLayoutEffect(() => {
    const el = root.current;
    if (!el || !observer) return;
    el.querySelectorAll("[data-hud-group]").forEach((g) => observer.observe(g));
    update();
  });
  useLayoutEffect(() => () => observer?.disconnect(), [observer]);
  return sizes;
}
