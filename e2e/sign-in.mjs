// Signing in the way a copied sign-in link does: a session minted on the simulator is handed to
// the running application by a second launch with an orvane://auth/callback link.
import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { binary, secondLaunch } from "./harness.mjs";
import { waitFor } from "./x11.mjs";

/** The orvane:// link that carries `session` (as the simulator mints it). */
export const authLink = (session) => "orvane://auth/callback?" + new URLSearchParams(session);

/** Whether auth.json in the application's `dataFolder` holds the refresh token of `session`. */
export function holdsSession(dataFolder, session) {
  const file = join(dataFolder, "auth.json");
  return existsSync(file) && JSON.parse(readFileSync(file, "utf8")).refreshToken === session.refreshToken;
}

/**
 * Hands `session` to the application running in `env` by a second launch of `program` with its
 * link; the launch must exit 0. `onLaunch(second)` sees each launch's exit and output first.
 * Unless `awaitStored` is false, resolves once auth.json in `dataFolder` holds the session,
 * within `ms`; with `relaunchAfterMs` the link is handed again each time that long passes
 * without it (a page that does not listen for links yet drops them). Resolves with the last launch.
 */
export async function signInByLink(session, {
  env, dataFolder, program = binary, onLaunch = () => {}, awaitStored = true, ms = 20000, every = 100,
  relaunchAfterMs = ms,
}) {
  const end = Date.now() + ms;
  for (;;) {
    const second = await secondLaunch(env, [authLink(session)], program);
    onLaunch(second);
    assert.equal(second.code, 0, `the second launch exits 0; it wrote:\n${second.log}`);
    if (!awaitStored) return second;
    const within = Math.min(relaunchAfterMs, Math.max(0, end - Date.now()));
    try {
      await waitFor("auth.json to hold the link's session", () => holdsSession(dataFolder, session), within, every);
      return second;
    } catch (error) {
      if (Date.now() >= end) throw error;
    }
  }
}
