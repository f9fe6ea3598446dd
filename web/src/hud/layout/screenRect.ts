// Where an element is drawn, in CSS px of the window, whichever engine draws it. Chromium's
// getBoundingClientRect counts a zoomed element's zoom; WebKit's gives the rectangle in the
// element's own zoomed px (its place divided by the zoom too), so there it is multiplied back.
import type { Box } from "./box";

/** The factor an element is zoomed by (the HUD's groups have no zoomed ancestors). */
export const elementZoom = (el: HTMLElement) => Number.parseFloat(getComputedStyle(el).zoom) || 1;

let unzoomedRects: boolean | null = null;

/** Whether this engine leaves the zoom out of a zoomed element's rectangle (asked once). */
function rectsLeaveZoomOut(): boolean {
  if (unzoomedRects === null) {
    const probe = document.createElement("div");
    probe.style.cssText = "position:absolute;visibility:hidden;width:10px;height:10px;zoom:2";
    document.body.appendChild(probe);
    unzoomedRects = probe.getBoundingClientRect().width === 10;
    probe.remove();
  }
  return unzoomedRects;
}

export function screenRect(el: HTMLElement): Box {
  const r = el.getBoundingClientRect();
  const zoom = elementZoom(el);
  const k = zoom !== 1 && rectsLeaveZoomOut() ? zoom : 1;
  return { x: r.left * k, y: r.top * k, width: r.width * k, height: r.height * k };
}
