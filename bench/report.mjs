// Prints the table of the last run's figures and writes it, with the goals, to bench/RESULTS.md
// (above the notes kept there by hand, below the line "<!-- notes -->").
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { root } from "../e2e/harness.mjs";
import { fixed, load } from "./lib/results.mjs";

const met = (value, limit) => (value === null || value === undefined ? "not measured" : value <= limit ? "met" : "missed");
const rows = [];
const row = (figure, value, goal, verdict) => rows.push(`| ${figure} | ${value} | ${goal} | ${verdict} |`);

const footprint = load("footprint");
if (footprint) {
  const { orvane, bare, chromium } = footprint;
  row("footprint, PSS (Orvane / bare two-view / Chromium)", `${fixed(orvane.pssMiB)} / ${fixed(bare.pssMiB)} / ${fixed(chromium.pssMiB)} MiB`,
    "", "");
  row("footprint ÷ bare two-view", fixed(footprint.vsBare, 2), "≤ 1.25", met(footprint.vsBare, 1.25));
  row("footprint ÷ Chromium", fixed(footprint.vsChromium, 2), "≤ 0.5", met(footprint.vsChromium, 0.5));
  row("threads (Orvane / bare / Chromium)", `${orvane.threads} / ${bare.threads} / ${chromium.threads}`, "", "");
  row("open fds (Orvane / bare / Chromium)", `${orvane.fds} / ${bare.fds} / ${chromium.fds}`, "", "");
  row("processes (Orvane / bare / Chromium)", `${orvane.processes} / ${bare.processes} / ${chromium.processes}`, "", "");
}
const cpu = load("cpu");
if (cpu) {
  row("CPU s/min: Orvane idle; bare ticking; Chromium ticking", `${fixed(cpu.idle, 2)}; ${fixed(cpu.bare, 2)} (load ${cpu.bareLoad}); ${fixed(cpu.chromium, 2)}`,
    "", "");
  for (const [name, r] of Object.entries(cpu.rides ?? {})) {
    row(`riding ${name}: CPU s/min (load), ÷ ticking bare two-view`, `${fixed(r.cpu, 2)} (${r.load}), ${fixed(r.vsBare, 2)}`, "≤ 1.5 ×",
      met(r.vsBare, 1.5));
    row(`riding ${name}: HUD frames a second`, fixed(r.frames, 2), "≤ 2", met(r.frames, 2));
  }
  row("HUD frames a second with every panel hidden (nothing changes)", fixed(cpu.stillFrames, 2), "0", met(cpu.stillFrames, 0));
  row("riding (steady) CPU ÷ ticking Chromium", fixed(cpu.ridingVsChromium, 2), "", "");
}
const startup = load("startup");
if (startup) {
  row("start-up median (Orvane / bare two-view)", `${fixed(startup.orvaneMs, 0)} / ${fixed(startup.bareMs, 0)} ms`, "", "");
  row("start-up ÷ bare two-view", fixed(startup.vsBare, 2), "≤ 1.3", met(startup.vsBare, 1.3));
}
const latency = load("latency");
row("LAN frame → HUD DOM p50 / p99", latency ? `${fixed(latency.p50, 1)} / ${fixed(latency.p99, 1)} ms` : "—", "p99 < 16.7 ms",
  latency ? met(latency.p99, 16.7) : "not measured");
const longRide = load("long-ride");
if (longRide) {
  const { host, chromium } = longRide;
  // A figure at or below zero, or a shorter ride costing more than a longer one, means the
  // publications vanished in the quiet windows' noise.
  const resolved = Object.values(host).every((ms) => ms > 0) && host["1h"] <= host["4h"] && host["4h"] <= host["8h"];
  row("publication + render, host 1 h / 4 h / 8 h", `${fixed(host["1h"], 1)} / ${fixed(host["4h"], 1)} / ${fixed(host["8h"], 1)} ms`,
    "4 h < 4 ms", resolved ? met(host["4h"], 4) : "not resolved (noise)");
  row("publication + render, Chromium 1 h / 4 h / 8 h",
    `${fixed(chromium["1h"], 1)} / ${fixed(chromium["4h"], 1)} / ${fixed(chromium["8h"], 1)} ms`, "", "");
  row("growth 8 h ÷ 1 h (host / Chromium)", `${fixed(longRide.hostGrowth, 2)} / ${fixed(longRide.chromiumGrowth, 2)}`,
    "≤ 8 (linear)", resolved ? met(longRide.hostGrowth, 8) : `Chromium: ${met(longRide.chromiumGrowth, 8)}`);
}

const load1 = readFileSync("/proc/loadavg", "utf8").split(" ").slice(0, 3).join(" ");
const table = ["| figure | value | goal | |", "|---|---|---|---|", ...rows].join("\n");
console.log(table);

const file = join(root, "bench/RESULTS.md");
const marker = "<!-- notes -->";
const notes = existsSync(file) && readFileSync(file, "utf8").includes(marker)
  ? readFileSync(file, "utf8").split(marker)[1] : "\n";
writeFileSync(file, `# Benchmark results

Produced by \`make bench\` (\`bench/run.sh\`: each benchmark in its own headless session, Xvfb +
xcompmgr + D-Bus, then \`node bench/report.mjs\`) on a shared 2-core machine; load average when the
table was written: ${load1}. Ratios are taken side by side in the same run; absolute figures drift.

${table}

${marker}${notes}`);
