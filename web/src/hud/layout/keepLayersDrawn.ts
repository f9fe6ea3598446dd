// Every layer of the HUD in every frame the web engine draws. The HUD window has its engine
// composite only what changed in a frame; on a transparent surface that engine clears the whole
// surface first, so a layer that did not change in a frame would be left out of it (see the host's
// HUD set-up). So in each frame that draws anything, every drawn element and layer of the HUD is
// moved by nothing: between two depth offsets, which a flat view never shows. That puts each in the
// frame's damage, and a frame costs the layers' area instead of the screen's.

/** What the HUD draws (as the host is told of it) and the layers inside it. */
const KEPT = "[data-hud-group], [data-hud-notice], [data-hud-toolbar], .own-layer";
/** Two depths that draw the same; a layer alternates between them, frame after frame. */
export const DEPTHS = ["0 0 0.001px", "0 0 0.002px"] as const;
/** Input that restyles without changing the document (hover, press, focus while arranging). */
const INPUT_EVENTS = ["pointerover", "pointerout", "pointerdown", "pointerup", "focusin", "focusout"] as const;

/** Puts every kept element of `root` at the next depth. */
export function moveByNothing(root: HTMLElement, depth: 0 | 1): void {
  for (const el of root.querySelectorAll<HTMLElement>(KEPT)) el.style.translate = DEPTHS[depth];
}

/**
 * Keeps every layer of `root` in each frame from now on: after each change to the document, and in
 * each frame of an animation or transition, after input, a loaded font or image and a resize, all of
 * which draw frames without changing the document. Returns what stops it.
 */
export function keepLayersDrawn(root: HTMLElement): () => void {
  const doc = root.ownerDocument;
  const win = doc.defaultView ?? window;
  let depth: 0 | 1 = 0;
  let frame = 0;

  const touch = () => {
    depth = depth === 0 ? 1 : 0;
    moveByNothing(root, depth);
    observer.takeRecords(); // its own changes start nothing
  };
  const observer = new MutationObserver(touch);
  // A finished animation that holds its last frame is no longer drawing frames.
  const animating = () => (doc.getAnimations?.() ?? []).some((a) => a.playState === "running" || a.pending);
  const onFrame = () => {
    frame = 0;
    touch();
    if (animating()) frame = win.requestAnimationFrame(onFrame);
  };
  const nextFrame = () => {
    if (!frame) frame = win.requestAnimationFrame(onFrame);
  };

  touch();
  observer.observe(root, { subtree: true, childList: true, attributes: true, characterData: true });
  for (const type of ["animationstart", "transitionrun", "load", ...INPUT_EVENTS])
    root.addEventListener(type, nextFrame, true);
  win.addEventListener("resize", nextFrame);
  doc.fonts?.addEventListener("loadingdone", nextFrame);
  return () => {
    observer.disconnect();
    if (frame) win.cancelAnimationFrame(frame);
    for (const type of ["animationstart", "transitionrun", "load", ...INPUT_EVENTS])
      root.removeEventListener(type, nextFrame, true);
    win.removeEventListener("resize", nextFrame);
    doc.fonts?.removeEventListener("loadingdone", nextFrame);
  };
}
