import { describe, expect, it } from "vitest";
import { acceleratorOf, type KeyPress } from "./shortcutKeys";

const press = (key: string, code: string, mods: Partial<KeyPress> = {}): KeyPress => ({
  key,
  code,
  ctrlKey: false,
  altKey: false,
  shiftKey: false,
  metaKey: false,
  ...mods,
});

describe("acceleratorOf", () => {
  it.each([
    { what: "Ctrl+Alt+H", p: press("h", "KeyH", { ctrlKey: true, altKey: true }), out: "<Control><Alt>h" },
    {
      what: "Shift does not make the letter upper case",
      p: press("H", "KeyH", { ctrlKey: true, shiftKey: true }),
      out: "<Control><Shift>h",
    },
    {
      what: "a digit with Shift held",
      p: press("!", "Digit1", { altKey: true, shiftKey: true }),
      out: "<Alt><Shift>1",
    },
    { what: "Super and a function key", p: press("F9", "F9", { metaKey: true }), out: "<Super>F9" },
    { what: "a function key alone", p: press("F8", "F8"), out: "F8" },
    { what: "a named key", p: press("PageUp", "PageUp", { ctrlKey: true }), out: "<Control>Page_Up" },
    { what: "the space bar", p: press(" ", "Space", { ctrlKey: true, altKey: true }), out: "<Control><Alt>space" },
    { what: "a letter of another layout", p: press("q", "KeyA", { ctrlKey: true }), out: "<Control>a" },
    { what: "modifiers alone wait for the key", p: press("Control", "ControlLeft", { ctrlKey: true }), out: null },
    { what: "Alt alone", p: press("Alt", "AltLeft", { altKey: true }), out: null },
    { what: "Escape alone cancels", p: press("Escape", "Escape"), out: "cancel" },
    { what: "Escape with a modifier is a shortcut", p: press("Escape", "Escape", { ctrlKey: true }), out: null },
    { what: "a key GTK has no name for here", p: press("é", "Quote", { ctrlKey: true }), out: null },
  ])("$what", ({ p, out }) => {
    expect(acceleratorOf(p)).toBe(out);
  });
});
