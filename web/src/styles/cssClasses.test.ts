// Every CSS class the UI's sources name has a rule in its style sheets: a class without one
// silently does nothing (a span that should be a block stays inline, a transform never applies).
//
// The classes are read from the sources' text: the string parts of each `className` value, of the
// constants such a value names in the same file, and of the modules that only build class names.
// Parts of a template next to a `${…}` are incomplete names and are left out.
import { readFileSync, readdirSync } from "node:fs";
import { join, relative, resolve } from "node:path";
import { describe, expect, it } from "vitest";

const src = resolve(__dirname, "..");
/** Modules whose strings are class names, used by className values elsewhere. */
const CLASS_MODULES = ["hud/layout/regions.ts", "browser/aloneLayout.ts"];
/** Classes that mark an element for other code and have no style of their own. */
const MARKERS = new Set(["kj-pulse"]);

function files(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return entry.name === "test" ? [] : files(path);
    return /\.tsx?$/.test(entry.name) && !/\.test\.tsx?$/.test(entry.name) ? [path] : [];
  });
}

/** Every style sheet of the UI. */
function sheetFiles(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    return entry.isDirectory() ? sheetFiles(path) : entry.name.endsWith(".css") ? [path] : [];
  });
}

/** The class names of a style sheet's selectors. */
export function cssClasses(css: string): Set<string> {
  const selectors = css.replace(/\/\*[\s\S]*?\*\//g, "").replace(/\{[^{}]*\}/g, ",");
  const names = [...selectors.matchAll(/\.((?:\\.|[A-Za-z0-9_-])+)/g)].map(([, name]) => name.replace(/\\(.)/g, "$1"));
  return new Set(names);
}

/** The end of the expression that starts at `open` (a `{`), counting nested braces. */
function closing(text: string, open: number): number {
  let depth = 0;
  for (let i = open; i < text.length; i++) {
    if (text[i] === "{") depth++;
    else if (text[i] === "}" && --depth === 0) return i;
  }
  return text.length;
}

/** The whole class names in the string literals of a piece of code. */
export function literalClasses(code: string): string[] {
  const names: string[] = [];
  // A text compared with is a value, not a class: `size === "regular" ? … : …`.
  const values = code.replace(/[!=]==\s*("[^"\n]*"|'[^'\n]*')|("[^"\n]*"|'[^'\n]*')\s*[!=]==/g, "");
  for (const m of values.matchAll(/"([^"\n]*)"|'([^'\n]*)'|`([^`]*)`/g)) {
    const quoted = m[1] ?? m[2];
    const template = m[3];
    if (quoted !== undefined) names.push(...quoted.split(/\s+/));
    if (template !== undefined) {
      for (const [, expression] of template.matchAll(/\$\{([^}]*)\}/g)) names.push(...literalClasses(expression));
      const parts = template.split(/\$\{[^}]*\}/);
      parts.forEach((part, i) => {
        const words = part.split(/\s+/);
        // A word that touches an expression is only part of a name.
        if (i > 0 && !/^\s/.test(part)) words.shift();
        if (i < parts.length - 1 && !/\s$/.test(part)) words.pop();
        names.push(...words);
      });
    }
  }
  return names.filter((name) => /^-?[a-z][a-z0-9-]*(?:[./:][a-z0-9-]+)*$/i.test(name));
}

/** The code of each `className` value in a source, and of the same file's constants it names. */
function classNameCode(text: string): string[] {
  const pieces: string[] = [];
  for (const m of text.matchAll(/className=(?=["{])/g)) {
    const start = m.index + m[0].length;
    const piece =
      text[start] === '"'
        ? text.slice(start, text.indexOf('"', start + 1) + 1)
        : text.slice(start, closing(text, start) + 1);
    pieces.push(piece);
    for (const [ident] of piece.matchAll(/\b[A-Za-z_][A-Za-z0-9_]*\b/g)) {
      const declared = new RegExp(`\\bconst ${ident}\\s*=\\s*([^;]*);`).exec(text);
      if (declared) pieces.push(declared[1]);
    }
  }
  return pieces;
}

describe("the UI's CSS classes", () => {
  const sheets = sheetFiles(src).map((sheet) => readFileSync(sheet, "utf8"));
  const defined = new Set(sheets.flatMap((css) => [...cssClasses(css)]));

  const used = new Map<string, string[]>();
  for (const path of files(src)) {
    const text = readFileSync(path, "utf8");
    const file = relative(src, path);
    const code = CLASS_MODULES.includes(file) ? [text] : classNameCode(text);
    for (const name of code.flatMap(literalClasses)) used.set(name, [...(used.get(name) ?? []), file]);
  }

  it("are found in the sources", () => {
    expect(used.size).toBeGreaterThan(50);
    expect(used.get("inline-block")).toContain("hud/route/MarqueeText.tsx");
  });

  it("each have a rule in a style sheet", () => {
    const missing = [...used]
      .filter(([name]) => !defined.has(name) && !MARKERS.has(name))
      .map(([name, where]) => `${name} (${where.join(", ")})`);
    expect(missing).toEqual([]);
  });
});

describe("reading class names", () => {
  it.each([
    { code: '"a b-2  c"', names: ["a", "b-2", "c"] },
    { code: "`relative ${x ? 'on' : ''} w-1/2 text-${d} mt-1.5`", names: ["on", "relative", "w-1/2", "mt-1.5"] },
    { code: 'kind === "kj-live" ? "a" : undefined', names: ["a"] },
    { code: "`text-drift-${drift}`", names: [] },
  ])("takes whole names from $code", ({ code, names }) => {
    expect(literalClasses(code)).toEqual(names);
  });

  it("reads escaped selectors and skips declarations", () => {
    expect([...cssClasses(".mt-1\\.5 { margin-top: 0.375rem } .a, .b:hover > .c { color: red } /* .d */")]).toEqual([
      "mt-1.5",
      "a",
      "b",
      "c",
    ]);
  });
});
