/**
 * An element's width in its own CSS px, as its SVG coordinates and layout use them. Inside a
 * zoomed HUD group, Chromium's getBoundingClientRect counts the zoom and WebKit's does not;
 * offsetWidth never does but is rounded to whole px, so it is taken only where the two differ.
 */
export function layoutWidth(el: HTMLElement): number {
  const drawn = el.getBoundingClientRect().width;
  const laid = el.offsetWidth;
  return laid > 0 && Math.abs(drawn - laid) > 1 ? laid : drawn;
}
