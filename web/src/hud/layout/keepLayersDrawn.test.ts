import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { DEPTHS, keepLayersDrawn } from "./keepLayersDrawn";

// A HUD with a group, a layer inside it, the notice, and an element that is neither.
const HUD = `
  <div data-hud-group="power"><span class="own-layer">name</span><span id="plain">250</span></div>
  <div data-hud-notice="">Signed out</div>`;

let root: HTMLDivElement;
let stop: () => void;
let frames: FrameRequestCallback[];

const kept = () => [...root.querySelectorAll<HTMLElement>("[data-hud-group], [data-hud-notice], .own-layer")];
const depths = () => kept().map((el) => el.style.translate);
const settle = async () => {
  for (let i = 0; i < 5; i++) await Promise.resolve();
};
const runFrame = () => frames.splice(0).forEach((callback) => callback(0));

beforeEach(() => {
  root = document.createElement("div");
  root.innerHTML = HUD;
  document.body.append(root);
  frames = [];
  vi.spyOn(window, "requestAnimationFrame").mockImplementation((callback) => frames.push(callback));
  vi.spyOn(window, "cancelAnimationFrame").mockImplementation(() => (frames = []));
  stop = keepLayersDrawn(root);
});

afterEach(() => {
  stop();
  root.remove();
  vi.restoreAllMocks();
  Reflect.deleteProperty(document, "getAnimations");
});

describe("every layer in each frame", () => {
  it("puts every drawn element and layer at a depth from the start, and nothing else", () => {
    expect(depths()).toEqual([DEPTHS[1], DEPTHS[1], DEPTHS[1]]);
    expect(root.querySelector<HTMLElement>("#plain")!.style.translate).toBe("");
  });

  it.each([
    ["text", () => (root.querySelector("#plain")!.textContent = "251")],
    ["an attribute", () => root.querySelector("#plain")!.setAttribute("class", "dim")],
    ["a new element", () => root.querySelector("[data-hud-group]")!.append(document.createElement("b"))],
  ])("moves them all to the other depth once after a change of %s", async (_, change) => {
    change();
    await settle();
    expect(depths()).toEqual([DEPTHS[0], DEPTHS[0], DEPTHS[0]]);
    await settle(); // its own changes to the layers start nothing more
    expect(depths()).toEqual([DEPTHS[0], DEPTHS[0], DEPTHS[0]]);
  });

  it("keeps a group that appears with the change", async () => {
    const group = document.createElement("div");
    group.dataset.hudGroup = "countdown";
    root.append(group);
    await settle();
    expect(group.style.translate).toBe(DEPTHS[0]);
  });

  it("moves them in every frame while an animation runs, and stops when it holds its end", () => {
    let state: AnimationPlayState = "running";
    Object.defineProperty(document, "getAnimations", {
      configurable: true,
      value: () => [{ playState: state, pending: false }],
    });
    root.querySelector("[data-hud-group]")!.dispatchEvent(new Event("animationstart", { bubbles: true }));
    runFrame();
    expect(depths()[0]).toBe(DEPTHS[0]);
    runFrame();
    expect(depths()[0]).toBe(DEPTHS[1]);
    state = "finished"; // `forwards`: still in effect, no longer drawing
    runFrame();
    expect(frames).toHaveLength(0);
  });

  it("moves them in the next frame after input that restyles without changing the document", () => {
    root.querySelector("[data-hud-notice]")!.dispatchEvent(new Event("pointerover", { bubbles: true }));
    root.querySelector("[data-hud-notice]")!.dispatchEvent(new Event("pointerout", { bubbles: true }));
    expect(frames).toHaveLength(1); // one frame asked for, however many events
    runFrame();
    expect(depths()).toEqual([DEPTHS[0], DEPTHS[0], DEPTHS[0]]);
    expect(frames).toHaveLength(0); // nothing animates: no frame after it
  });

  it("does nothing more once stopped", async () => {
    stop();
    root.querySelector("#plain")!.textContent = "252";
    root.dispatchEvent(new Event("transitionrun", { bubbles: true }));
    await settle();
    expect(depths()).toEqual([DEPTHS[1], DEPTHS[1], DEPTHS[1]]);
    expect(frames).toHaveLength(0);
  });
});
