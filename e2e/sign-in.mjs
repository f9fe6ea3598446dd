// Signing in the way a copied sign-in link does: a session minted on the simulator is handed to
// the running application by a second launch with an orvane://auth/callback link, and the rider
// answers "Sign in" to the "Sign in as …?" question (no sign-in of the application waits for it).
import assert from "node:assert/strict";
import { existsSync, mkdtempSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { binary, secondLaunch } from "./harness.mjs";
import { findSignInQuestion, paintedSettingsWindow, pressAnswer } from "./settings-window.mjs";
import { waitFor } from "./x11.mjs";

/** The orvane:// link that carries `session` (as the simulator mints it). */
export const authLink = (session) => "orvane://auth/callback?" + new URLSearchParams(session);

/** Whether auth.json in the application's `dataFolder` holds the refresh token of `session`. */
export function holdsSession(dataFolder, session) {
  const file = join(dataFolder, "auth.json");
  return existsSync(file) && JSON.parse(readFileSync(file, "utf8")).refreshToken === session.refreshToken;
}

const pictures = mkdtempSync(join(tmpdir(), "orvane-sign-in-"));

/**
 * Hands `session` to the application running in `env` by a second launch of `program` with its
 * link, and answers the settings window's question with "Sign in" (a link taken at once, by a
 * sign-in the application started, asks nothing); the launch must exit 0. `onLaunch(second)`
 * sees each launch's exit and output first. Unless `awaitStored` is false, resolves once
 * auth.json in `dataFolder` holds the session, within `ms`; with `relaunchAfterMs` the link is
 * handed again each time that long passes without an answer (a page that does not listen for
 * links yet drops them). Resolves with the last launch.
 */
export async function signInByLink(session, {
  env, dataFolder, program = binary, onLaunch = () => {}, awaitStored = true, ms = 30000, every = 100,
  relaunchAfterMs = ms,
}) {
  const end = Date.now() + ms;
  const within = () => Math.max(1, Math.min(relaunchAfterMs, end - Date.now()));
  const picture = join(pictures, "question.png");
  for (;;) {
    const second = await secondLaunch(env, [authLink(session)], program);
    onLaunch(second);
    assert.equal(second.code, 0, `the second launch exits 0; it wrote:\n${second.log}`);
    const id = await paintedSettingsWindow();
    const isStored = () => dataFolder !== undefined && holdsSession(dataFolder, session);
    let question;
    try {
      question = await waitFor('the "Sign in as …?" question', () => (isStored() ? "stored" : findSignInQuestion(id, picture)),
        within(), 500);
    } catch (error) {
      if (Date.now() >= end) throw error;
      continue;
    }
    if (question !== "stored") pressAnswer(question, true);
    if (awaitStored) await waitFor("auth.json to hold the link's session", isStored, within(), every);
    return second;
  }
}
