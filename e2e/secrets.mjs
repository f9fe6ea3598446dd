// The secrets of an end-to-end run (tokens and pairing codes) and the check that none of them
// reached a log: the application's output with its page consoles, the simulator's, the
// browser stand-in's.
import { existsSync, readFileSync } from "node:fs";

/**
 * Collects secrets for the length of a run: every token pair that "auth.json" held (read a few
 * times a second, so each refresh's pair is seen) and whatever the test adds. `stop` ends the
 * watch.
 */
export function secretWatch(authFile) {
  const secrets = new Set();
  const add = (...values) => {
    for (const value of values) if (typeof value === "string" && value.length >= 6) secrets.add(value);
  };
  const read = () => {
    try {
      if (!existsSync(authFile)) return;
      const { accessToken, refreshToken } = JSON.parse(readFileSync(authFile, "utf8"));
      add(accessToken, refreshToken);
    } catch {
      // caught mid-write; the next read sees it
    }
  };
  const timer = setInterval(read, 200);
  return {
    secrets,
    add,
    /** Adds the pairing codes the simulator's trainer application was sent. */
    async addPairings(control) {
      for (const pairing of await control.pairings()) add(pairing.code);
    },
    stop() {
      clearInterval(timer);
      read();
    },
  };
}

/**
 * Keeps a process's standard output and error apart as they arrive, so that a line of one is
 * never cut by a chunk of the other; `.stdout` and `.stderr` hold them.
 */
export function separateOutput(child) {
  const output = { stdout: "", stderr: "" };
  child.stdout.on("data", (d) => (output.stdout += d));
  child.stderr.on("data", (d) => (output.stderr += d));
  return output;
}

/**
 * Throws when a line of one of the `logs` ({ name: text }) holds one of the `secrets`. The
 * message names the log and shows the line with the secret blacked out. Returns how many
 * secrets and lines were compared.
 */
export function assertNoSecretInLogs(logs, secrets) {
  if (secrets.size === 0) throw new Error("no secrets were collected: the check would prove nothing");
  const leaks = [];
  for (const [name, text] of Object.entries(logs)) {
    for (const line of text.split("\n")) {
      for (const secret of secrets) {
        // Pairing codes are six digits: only a whole number counts, not digits inside a longer one.
        const found = /^\d+$/.test(secret)
          ? new RegExp(`(^|\\D)${secret}(\\D|$)`).test(line)
          : line.includes(secret);
        if (found) leaks.push(`${name}: ${line.replaceAll(secret, "<secret>").slice(0, 300)}`);
      }
    }
  }
  if (leaks.length) throw new Error(`${leaks.length} log line(s) hold a secret:\n${leaks.join("\n")}`);
  return { secrets: secrets.size, lines: Object.values(logs).reduce((n, text) => n + text.split("\n").length, 0) };
}

/**
 * The end of a run's secret check: adds the pairing codes the simulator handed out, stops the
 * watch and compares every secret with the application's streams (`logs`: { name: { stdout,
 * stderr } }), the simulator's log and the browser stand-in's. Returns what was compared.
 */
export async function assertRunLeakedNothing({ watch, control, logs, simLog, browserLog }) {
  await watch.addPairings(control);
  watch.stop();
  const streams = Object.entries(logs).flatMap(([name, { stdout, stderr }]) => [
    [`${name} stdout`, stdout], [`${name} stderr`, stderr],
  ]);
  return assertNoSecretInLogs({ ...Object.fromEntries(streams), "ride-sim": simLog, browser: browserLog }, watch.secrets);
}
