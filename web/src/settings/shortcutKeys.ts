// A key press in the settings window as a GTK accelerator ("<Control><Alt>h"), for the HUD's
// global shortcut. The host decides whether the combination may be a shortcut.

export interface KeyPress {
  key: string;
  code: string;
  ctrlKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
  metaKey: boolean;
}

/** Keys whose DOM name is not GTK's. */
const NAMED: Record<string, string> = {
  " ": "space",
  ArrowUp: "Up",
  ArrowDown: "Down",
  ArrowLeft: "Left",
  ArrowRight: "Right",
  PageUp: "Page_Up",
  PageDown: "Page_Down",
  Home: "Home",
  End: "End",
  Insert: "Insert",
  Delete: "Delete",
  Backspace: "BackSpace",
  Enter: "Return",
  Tab: "Tab",
};

const MODIFIER_KEYS = new Set(["Control", "Alt", "Shift", "Meta", "Super", "OS", "AltGraph", "CapsLock", "NumLock"]);

/** The key's GTK name: a letter or digit of the key pressed (Shift does not change it), else its name. */
function keyName({ key, code }: KeyPress): string | null {
  const letter = /^Key([A-Z])$/.exec(code);
  if (letter) return letter[1].toLowerCase();
  const digit = /^Digit([0-9])$/.exec(code);
  if (digit) return digit[1];
  if (/^F([1-9]|1[0-9]|2[0-4])$/.test(key)) return key;
  if (key.length === 1 && /[a-z0-9]/i.test(key)) return key.toLowerCase();
  return NAMED[key] ?? null;
}

/**
 * What the press asks for: an accelerator, "cancel" for Escape alone, or null while only modifiers
 * are held (or for a key that cannot be named).
 */
export function acceleratorOf(press: KeyPress): string | "cancel" | null {
  if (MODIFIER_KEYS.has(press.key)) return null;
  const modifiers = [
    press.ctrlKey && "<Control>",
    press.altKey && "<Alt>",
    press.shiftKey && "<Shift>",
    press.metaKey && "<Super>",
  ].filter(Boolean);
  if (press.key === "Escape" && modifiers.length === 0) return "cancel";
  const name = keyName(press);
  return name === null ? null : modifiers.join("") + name;
}
