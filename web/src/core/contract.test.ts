import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { describe, expect, it } from "vitest";
import { COMMANDS, EVENTS, FEED_EVENTS } from "./contract";

// docs/bridge.md describes each command and event (direction, payload); it must name exactly
// the contract's, so that neither drifts from the other.
const doc = readFileSync(resolve(__dirname, "../../../docs/bridge.md"), "utf8");
const inTicks = (name: string) => `\`${name.replaceAll("|", "\\|")}\``;
/** The names that open a row of the command and event tables. */
const documented = [...doc.matchAll(/^\| `([^`(]+)`/gm)]
  .map(([, name]) => name.replaceAll("\\|", "|"))
  .filter((name) => name !== "label");

describe("the bridge's names and docs/bridge.md", () => {
  const names: string[] = [
    ...new Set([...Object.values(COMMANDS), ...Object.values(EVENTS), ...Object.values(FEED_EVENTS)]),
  ];

  it.each(names)("documents %s", (name) => {
    // A row may list several operations of one facility: `plugin:store|keys` / `values` / ...
    const operation = name.split("|")[1];
    expect(doc.includes(inTicks(name)) || (operation !== undefined && doc.includes(inTicks(operation)))).toBe(true);
  });

  it("documents no name the contract lacks", () => {
    expect(documented.filter((name) => !names.includes(name))).toEqual([]);
  });
});
