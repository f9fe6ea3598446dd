// The host's part of a long-ride publication: the settings page sends snapshots of 1, 4 and 8 h
// to a HUD page of screen size through the host's real web-view bridge (build/bench/relay/relay-bench),
// with the payload passed on unread, as the pages send it, and read (parsed and printed again), as
// a call carrying the payload inside its JSON text would have it.
import { execFileSync } from "node:child_process";
import { join } from "node:path";
import { root } from "../e2e/harness.mjs";
import { fixed, ratio, save } from "./lib/results.mjs";

const output = execFileSync(join(root, "build/bench/relay/relay-bench"), [join(root, "bench/lib/long-ride-snapshot.mjs"), "1", "4", "8"],
  { encoding: "utf8", stdio: ["ignore", "pipe", "inherit"], timeout: 15 * 60 * 1000 });
const figures = JSON.parse(output.trim().split("\n").pop());
const total = (h) => figures.unread[h] + Math.max(0, figures.pages[h]);
figures.total = { "1h": total("1h"), "4h": total("4h"), "8h": total("8h") };
figures.growth = ratio(figures.total["8h"], figures.total["1h"]);
save("relay", figures);
console.log(`relay: 4 h publication: host main thread ${fixed(figures.unread["4h"], 2)} ms unread (${fixed(figures.read["4h"], 2)} ms read), ` +
  `pages ${fixed(figures.pages["4h"], 2)} ms; 8 h / 1 h = ${fixed(figures.growth, 2)}`);
