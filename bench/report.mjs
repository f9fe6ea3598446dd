// Prints the table of the last run's figures and writes it, with the goals, to bench/RESULTS.md
// (above the notes kept there by hand, below the line "<!-- notes -->").
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { root } from "../e2e/harness.mjs";
import { fixed, load, ratio } from "./lib/results.mjs";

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
  row("CPU s/min: one clear screen-sized view ticking (load), ÷ ticking bare two-view", `${fixed(cpu.overlay, 2)} (${cpu.overlayLoad}), ${fixed(cpu.overlayVsBare, 2)}`, "", "");
  for (const [name, r] of Object.entries(cpu.rides ?? {})) {
    row(`riding ${name}: CPU s/min (load), ÷ ticking bare two-view`, `${fixed(r.cpu, 2)} (${r.load}), ${fixed(r.vsBare, 2)}`, "≤ 1.5 ×",
      met(r.vsBare, 1.5));
    if (r.whole !== undefined)
      row(`riding ${name}: whole machine, tree + X server + compositor s/min`, `${fixed(r.cpu, 2)} + ${fixed(r.display, 2)} = ${fixed(r.whole, 2)}`, "", "");
    row(`riding ${name}: ÷ the clear screen-sized view`, fixed(r.vsOverlay, 2), "", "");
    row(`riding ${name}: HUD frames a second`, fixed(r.frames, 2), "≤ 2", met(r.frames, 2));
  }
  row("HUD frames a second with every panel hidden (nothing changes)", fixed(cpu.stillFrames, 2), "0", met(cpu.stillFrames, 0));
  row("riding (steady) CPU ÷ ticking Chromium", fixed(cpu.ridingVsChromium, 2), "", "");
  if (cpu.arrangedVsDesigned !== undefined)
    row("riding (steady) with the groups arranged ÷ as designed", fixed(cpu.arrangedVsDesigned, 2), "", "");
}
const engines = load("engines");
for (const [ride, { engines: byEngine, webkitVsChromium: vs }] of Object.entries(engines?.rides ?? {})) {
  for (const e of Object.values(byEngine)) {
    if (e.skipped) {
      row(`same HUD page, ${ride}: ${e.label}`, `skipped: ${e.skipped}`, "", "");
      continue;
    }
    row(`same HUD page, ${ride}: ${e.label}: CPU tree + display = whole s/min (load)`,
      `${fixed(e.tree, 2)} + ${fixed(e.display, 2)} = ${fixed(e.whole, 2)} (${e.runs.map((r) => r.load).join(" / ")})`, "", "");
    row(`… frames / whole-window frames a second; PSS; first frame`,
      `${fixed(e.frames, 2)} / ${fixed(e.fullFrames, 2)}; ${fixed(e.pssMiB)} MiB; ${fixed(e.startupMs, 0)} ms`, "", "");
    if (e.desktop)
      row(`… over a patterned desktop: screen changed; clicks that reached the window below`,
        `${fixed(100 * e.desktop.screenChanged, 1)} %; ${e.desktop.clicksThrough} of ${e.desktop.clicks}`, "", "");
  }
  row(`same HUD page, ${ride}: WebKitGTK ÷ Chromium (software), tree / display / whole`,
    `${fixed(vs.tree, 2)} / ${fixed(vs.display, 2)} / ${fixed(vs.whole, 2)}`, "", "");
  // Orvane itself on the same ride (the CPU benchmark, earlier in the run) against Chromium here.
  const orvane = cpu?.rides?.[ride];
  if (orvane?.whole !== undefined && byEngine.chromium?.whole)
    row(`riding ${ride}: Orvane ÷ Chromium (software) on the same page, whole machine`, fixed(ratio(orvane.whole, byEngine.chromium.whole), 2),
      "≤ 1.5", met(ratio(orvane.whole, byEngine.chromium.whole), 1.5));
}
const browserSource = load("browser-source");
if (browserSource) {
  const b = browserSource;
  row("riding CPU s/min, HUD server off / on with 5 Chromium viewers (load)", `${fixed(b.off, 2)} (${b.offLoad}) / ${fixed(b.on, 2)} (${b.onLoad})`,
    "", "");
  row("… the server's own thread ÷ riding with it off", `${fixed(100 * b.serverShare, 2)} %`, "< 5 %", met(b.serverShare, 0.05));
  row("… host PSS with no viewer; more per Chromium viewer; per plain feed reader", `${fixed(b.pssNoViewer)}; ${fixed(b.perViewerMiB, 2)}; ${fixed(b.perReaderMiB, 3)} MiB`,
    "≤ 1 MiB a viewer", met(Math.max(b.perViewerMiB, b.perReaderMiB), 1));
}
const startup = load("startup");
if (startup) {
  row("start-up median (Orvane / bare two-view)", `${fixed(startup.orvaneMs, 0)} / ${fixed(startup.bareMs, 0)} ms`, "", "");
  row("start-up ÷ bare two-view", fixed(startup.vsBare, 2), "≤ 1.3", met(startup.vsBare, 1.3));
}
const latency = load("latency");
row(`LAN frame → HUD DOM p50 / p99 (${latency?.frames ?? 0} frames)`, latency ? `${fixed(latency.p50, 1)} / ${fixed(latency.p99, 1)} ms` : "—",
  "p99 < 16.7 ms", latency ? met(latency.p99, 16.7) : "not measured");
for (const leg of latency?.legs ?? [])
  row(`… ${leg.name}: p50 / p99 / in the slowest 1 %`, `${fixed(leg.p50, 1)} / ${fixed(leg.p99, 1)} / ${fixed(leg.slowest, 1)} ms`, "", "");
const longRide = load("long-ride");
if (longRide) {
  const at = (h) => longRide[`${h}h`];
  const across = (key, digits = 1) => [1, 4, 8].map((h) => fixed(at(h)[key], digits)).join(" / ");
  row("publication end to end (engine → HUD DOM), median 1 h / 4 h / 8 h", `${across("total")} ms`, "4 h < 4 ms", met(at(4).total, 4));
  row("… at 4 h: send / transit / render", `${fixed(at(4).send)} / ${fixed(at(4).transit)} / ${fixed(at(4).render)} ms`, "", "");
  row("… growth 8 h ÷ 1 h", fixed(longRide.growth, 2), "≤ 1.5", met(longRide.growth, 1.5));
  row("whole tree CPU per publication, drawing included, 1 h / 4 h / 8 h", `${across("cpu", 0)} ms`, "", "");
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
