// Where each benchmark leaves its figures for the report: build/bench/results/NAME.json.
import { mkdirSync, readFileSync, writeFileSync, existsSync } from "node:fs";
import { join } from "node:path";
import { root } from "../../e2e/harness.mjs";

export const resultsFolder = join(root, "build/bench/results");

export function save(name, figures) {
  mkdirSync(resultsFolder, { recursive: true });
  writeFileSync(join(resultsFolder, `${name}.json`), JSON.stringify(figures, null, 2));
}

export function load(name) {
  const file = join(resultsFolder, `${name}.json`);
  return existsSync(file) ? JSON.parse(readFileSync(file, "utf8")) : null;
}

export const fixed = (value, digits = 1) => (value === null || value === undefined ? "—" : value.toFixed(digits));
export const ratio = (a, b) => (b > 0 ? a / b : null);
