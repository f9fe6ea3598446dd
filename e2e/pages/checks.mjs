// The page tests' checks: each failed one is kept, and the run ends by listing them.

/** The checks of the page test called `name` (as its lines start: "[name page]"). */
export function pageChecks(name) {
  const failures = [];
  return {
    failures,
    /** `expected` is a value to equal, or a function that tells whether `actual` will do. */
    check(what, actual, expected) {
      const ok = typeof expected === "function" ? expected(actual) : actual === expected;
      if (!ok) failures.push(`${what}: got ${JSON.stringify(actual)}, expected ${typeof expected === "function" ? "a match" : JSON.stringify(expected)}`);
    },
    /** A page error, and a command the fake host does not know, fail the run; `where` leads the line. */
    watch(page, where = "") {
      page.on("pageerror", (e) => failures.push(`${where}page error: ${e.message}`));
      page.on("console", (m) => m.text().startsWith("[fake host]") && failures.push(`${where}${m.text()}`));
    },
    log(line) {
      console.log(`[${name} page] ${line}`);
    },
    /** Exits with 1 and the failed checks, if any; otherwise says `passed`. */
    finish(passed) {
      if (failures.length) {
        console.error(`[${name} page] ${failures.length} check(s) failed:\n  ${failures.join("\n  ")}`);
        process.exit(1);
      }
      console.log(`[${name} page] ${passed}`);
    },
  };
}
