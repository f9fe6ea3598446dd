// A wall clock for the web engine's page processes that a test can speed up, so that a hold
// measured in minutes of a page's Date.now passes in seconds. A small preload library, built
// here, acts only in WebKitWebProcess; the application's own process and its timers are left
// alone. (libfaketime, with the same aim, stalled the application's poll timer in about half of
// the launches even where it was told to fake nothing: it must be preloaded into the
// application too, since the web engine starts its page processes with the application's
// environment, and it wraps the waits and timers of every process it is loaded into.)
import { execFileSync } from "node:child_process";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { root } from "./harness.mjs";

/** Builds the library into `folder`; `env` preloads it, `setRate` changes the clock's speed. */
export function pageClock(folder) {
  const library = join(folder, "fast-wall-clock.so");
  execFileSync("cc", ["-shared", "-fPIC", "-O2", "-Wall", "-Werror", "-o", library,
    join(root, "e2e/page-clock/fast-wall-clock.c"), "-ldl", "-pthread"]);
  const rateFile = join(folder, "page-clock-rate");
  const setRate = (rate) => writeFileSync(rateFile, `${rate}\n`);
  setRate(1);
  return {
    env: {
      LD_PRELOAD: [library, process.env.LD_PRELOAD].filter(Boolean).join(":"),
      FAST_WALL_CLOCK_ONLY: "WebKitWebProcess",
      FAST_WALL_CLOCK_RATE_FILE: rateFile,
      // The sandbox shows a page process none of the test's files, the library among them: these
      // runs leave it off (page-crash.test.mjs checks the sandbox).
      WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS: "1",
    },
    setRate,
  };
}
