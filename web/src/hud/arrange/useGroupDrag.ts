import { useCallback, type PointerEvent as ReactPointerEvent, type RefObject } from "react";
import type { Box, Size } from "../layout/box";
import { dropGroup } from "../layout/dropping";
import type { Fit } from "../layout/fitScale";
import { elementInset, isFullWidth, isHudGroup, marginOf, zoomOf, type HudGroup } from "../layout/hudGroups";
import { screenRect } from "../layout/screenRect";

/** The shown groups' boxes as drawn now (the band's without its shade's edge). */
function drawnGroupBoxes(root: HTMLElement, fit: Fit): Map<HudGroup, Box> {
  const boxes = new Map<HudGroup, Box>();
  for (const el of root.querySelectorAll<HTMLElement>("[data-hud-group]")) {
    const group = el.dataset.hudGroup;
    const r = screenRect(el);
    if (!isHudGroup(group) || r.width <= 0 || r.height <= 0) continue;
    const inset = elementInset(group, fit);
    boxes.set(group, { ...r, y: r.y + inset, height: r.height - inset });
  }
  return boxes;
}

export type DragStart = (group: HudGroup, event: ReactPointerEvent<HTMLElement>) => void;

/**
 * Dragging a group with the pointer: it follows the pointer (the graph band up and down only) and,
 * let go, lands where `dropGroup` puts it; `onDrop` gets that box unless it is where the group was.
 */
export function useGroupDrag(
  root: RefObject<HTMLElement | null>,
  screen: Size,
  fit: Fit,
  onDrop: (group: HudGroup, box: Box) => void,
): DragStart {
  return useCallback(
    (group, event) => {
      const page = root.current;
      if (event.button !== 0 || !page) return;
      const el = event.currentTarget;
      const boxes = drawnGroupBoxes(page, fit);
      const from = boxes.get(group);
      if (!from) return;
      event.preventDefault();
      el.setPointerCapture(event.pointerId);
      const fullWidth = isFullWidth(group);
      const zoom = zoomOf(group, fit);
      const start = { x: event.clientX, y: event.clientY };
      const offset = (e: PointerEvent) => ({ x: fullWidth ? 0 : e.clientX - start.x, y: e.clientY - start.y });

      const follow = (e: PointerEvent) => {
        const { x, y } = offset(e);
        el.style.transform = `translate(${x / zoom}px, ${y / zoom}px)`;
      };
      const end = (e: PointerEvent, dropped: boolean) => {
        el.removeEventListener("pointermove", follow);
        el.removeEventListener("pointerup", up);
        el.removeEventListener("pointercancel", cancel);
        el.style.transform = "";
        if (!dropped) return;
        const { x, y } = offset(e);
        const others = [...boxes].filter(([g]) => g !== group).map(([, b]) => b);
        const box = { ...from, x: from.x + x, y: from.y + y };
        const landed = dropGroup({ box, from, others, screen, margin: marginOf(group), fullWidth });
        if (Math.abs(landed.x - from.x) > 0.5 || Math.abs(landed.y - from.y) > 0.5) onDrop(group, landed);
      };
      const up = (e: PointerEvent) => end(e, true);
      const cancel = (e: PointerEvent) => end(e, false);
      el.addEventListener("pointermove", follow);
      el.addEventListener("pointerup", up);
      el.addEventListener("pointercancel", cancel);
    },
    [root, screen, fit, onDrop],
  );
}
