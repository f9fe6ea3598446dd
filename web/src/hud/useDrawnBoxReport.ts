import { useLayoutEffect, useRef, useState, type RefObject } from "react";
import { invoke } from "../core/bridge";
import { COMMANDS, type DrawnBox } from "../core/contract";

/** The parts of the HUD that draw something: its groups and the graph band. */
const DRAWN = "[data-hud-group], [data-hud-drawn]";

let rectsLeaveZoomOut: boolean | null = null;

/**
 * Where an element is drawn, in CSS px of the window, whichever engine draws it: Chromium's
 * rectangle of a zoomed element (the HUD's size) counts its zoom, WebKit's leaves it out.
 */
function drawnRect(el: HTMLElement) {
  const r = el.getBoundingClientRect();
  let zoom = 1; // the element's own and its ancestors' (the count-down's digits are in a zoomed layer)
  for (let e: HTMLElement | null = el; e; e = e.parentElement) zoom *= Number.parseFloat(getComputedStyle(e).zoom) || 1;
  if (zoom !== 1 && rectsLeaveZoomOut === null) {
    const probe = document.createElement("div");
    probe.style.cssText = "position:absolute;visibility:hidden;width:10px;height:10px;zoom:2";
    document.body.appendChild(probe);
    rectsLeaveZoomOut = probe.getBoundingClientRect().width === 10;
    probe.remove();
  }
  const k = zoom !== 1 && rectsLeaveZoomOut ? zoom : 1;
  return { left: r.left * k, top: r.top * k, right: r.right * k, bottom: r.bottom * k };
}

/**
 * What the HUD draws now, box by box, in whole CSS px of the window that cover each part: every
 * group and the band that has a size (an empty group draws nothing).
 */
export function drawnBoxes(root: HTMLElement): DrawnBox[] {
  const boxes: DrawnBox[] = [];
  for (const el of root.querySelectorAll<HTMLElement>(DRAWN)) {
    const r = drawnRect(el);
    const x = Math.max(0, Math.floor(r.left));
    const y = Math.max(0, Math.floor(r.top));
    const right = Math.min(window.innerWidth, Math.ceil(r.right));
    const bottom = Math.min(window.innerHeight, Math.ceil(r.bottom));
    if (right > x && bottom > y)
      boxes.push({ name: el.dataset.hudGroup ?? el.dataset.hudDrawn ?? "", x, y, width: right - x, height: bottom - y });
  }
  return boxes;
}

/**
 * Tells the host what the HUD draws whenever it changes (a group shown, hidden, moved or
 * resized): where the window cannot be transparent, it shows only these boxes. Read after every
 * render and whenever a part's size changes by itself.
 */
export function useDrawnBoxReport(root: RefObject<HTMLElement | null>, enabled = true): void {
  const sent = useRef("");
  const report = () => {
    const el = root.current;
    if (!el || !enabled) return;
    const boxes = drawnBoxes(el);
    const text = JSON.stringify(boxes);
    if (text === sent.current) return;
    sent.current = text;
    invoke(COMMANDS.reportHudBoxes, { boxes }).catch(() => {
      sent.current = ""; // told again after the next change
    });
  };
  const [observer] = useState(() => (typeof ResizeObserver === "undefined" ? null : new ResizeObserver(() => report())));
  useLayoutEffect(() => {
    observer?.disconnect();
    root.current?.querySelectorAll(DRAWN).forEach((part) => observer?.observe(part));
    report();
  });
  useLayoutEffect(() => () => observer?.disconnect(), [observer]);
}
