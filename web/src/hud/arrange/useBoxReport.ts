import { useLayoutEffect, useRef, useState, type RefObject } from "react";
import { invoke } from "../../core/bridge";
import { COMMANDS, type HudBox } from "../../core/contract";
import { elementZoom, screenRect } from "../layout/screenRect";

/** The elements whose boxes the host is told of. */
const DRAWN = "[data-hud-group], [data-hud-notice], [data-hud-toolbar]";

/** Design px an arranged group's outline reaches past its box (its offset and its width). */
export const OUTLINE_REACH = 5;

/**
 * What the HUD draws, box by box, in CSS px of the window: each group that shows something (with
 * its outline while arranging; the graph band without its shade's soft edge), the signed-out
 * notice and the arrange toolbar. Whole pixels, covering the drawn area.
 */
export function drawnBoxes(root: HTMLElement, arranging: boolean): HudBox[] {
  const boxes: HudBox[] = [];
  for (const el of root.querySelectorAll<HTMLElement>(DRAWN)) {
    const r = screenRect(el);
    if (r.width <= 0 || r.height <= 0) continue;
    const group = el.dataset.hudGroup;
    const zoom = elementZoom(el);
    const reach = arranging && group ? OUTLINE_REACH * zoom : 0;
    const shade = Number(el.dataset.shade ?? 0) * zoom;
    const x = Math.max(0, Math.floor(r.x - reach));
    const y = Math.max(0, Math.floor(r.y + shade - reach));
    const right = Math.min(window.innerWidth, Math.ceil(r.x + r.width + reach));
    const bottom = Math.min(window.innerHeight, Math.ceil(r.y + r.height + reach));
    const name = group ?? (el.dataset.hudNotice !== undefined ? "notice" : "toolbar");
    if (right > x && bottom > y) boxes.push({ name, x, y, width: right - x, height: bottom - y });
  }
  return boxes;
}

/**
 * Tells the host what the HUD draws whenever it changes: the boxes of the shown groups and, while
 * arranging, of the toolbar (the host lets the pointer reach those while the rider arranges).
 * Read after every render and whenever a group's size changes by itself; nothing while not
 * `enabled` (a HUD with no host to tell).
 */
export function useBoxReport(root: RefObject<HTMLElement | null>, arranging: boolean, enabled = true): void {
  const sent = useRef("");
  const arrangingNow = useRef(arranging);
  arrangingNow.current = arranging;
  const report = () => {
    const el = root.current;
    if (!el || !enabled) return;
    const boxes = drawnBoxes(el, arrangingNow.current);
    const text = JSON.stringify(boxes);
    if (text === sent.current) return;
    sent.current = text;
    invoke(COMMANDS.reportHudBoxes, { boxes }).catch(() => {
      sent.current = ""; // told again after the next change
    });
  };
  const [observer] = useState(() =>
    typeof ResizeObserver === "undefined" ? null : new ResizeObserver(() => report()),
  );
  useLayoutEffect(() => {
    root.current?.querySelectorAll(DRAWN).forEach((g) => observer?.observe(g));
    report();
  });
  useLayoutEffect(() => () => observer?.disconnect(), [observer]);
}
