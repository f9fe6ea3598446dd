// A sound server in the test's own session (PulseAudio with a null sink, as a desktop's sound
// server without speakers) and a recording of what is played to it, read back as tone onsets on
// the wall clock.
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launch, stop } from "./harness.mjs";
import { waitFor } from "./x11.mjs";
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";

const RATE = 48000;
export const SINK = "cues";

/** A private runtime folder (XDG_RUNTIME_DIR) for the sound server and the application. */
export function runtimeFolder() {
  const folder = mkdtempSync(join(tmpdir(), "orvane-runtime-"));
  execFileSync("chmod", ["700", folder]);
  return folder;
}

/** Starts PulseAudio with only its socket and a null sink; resolves once clients can connect. */
export async function startSoundServer(env) {
  const server = launch("pulseaudio", [
    "--daemonize=no", "--exit-idle-time=-1", "-n", "--log-target=stderr",
    "--load=module-native-protocol-unix", `--load=module-null-sink sink_name=${SINK} rate=${RATE}`,
  ], env, "pulseaudio");
  await waitFor("the sound server's socket", () => existsSync(join(env.XDG_RUNTIME_DIR, "pulse", "native")), 15000, 100);
  await waitFor("the sound server to answer", () => {
    try {
      return execFileSync("pactl", ["list", "short", "sinks"], { env, encoding: "utf8" }).includes(SINK);
    } catch {
      return false;
    }
  }, 15000, 200);
  return server;
}

/**
 * Records the null sink's monitor. Each chunk's arrival time bounds the wall time of its last
 * sample from above; the smallest such bound over the chunks of the next two seconds maps a
 * sample number to the wall clock within a few milliseconds, also after the recorder lost some
 * samples (a stalled machine), which would shift every later sample by as much.
 */
export function recordSink(env) {
  const rec = launch("parec", [`--device=${SINK}.monitor`, "--raw", "--format=s16le", `--rate=${RATE}`, "--channels=1",
    "--latency-msec=10"], env, "parec");
  const chunks = [];
  const arrivals = []; // [samples recorded up to the chunk's end, its arrival ms]
  let samples = 0;
  rec.stdout.removeAllListeners("data");
  rec.stdout.on("data", (data) => {
    const now = Date.now();
    chunks.push(data);
    samples += data.length / 2;
    arrivals.push([samples, now]);
  });
  const wallOf = (sample) => {
    let offset = Infinity;
    for (const [end, at] of arrivals)
      if (end >= sample && end <= sample + 2 * RATE) offset = Math.min(offset, at - (end / RATE) * 1000);
    return offset + (sample / RATE) * 1000;
  };
  return {
    process: rec,
    stop: () => stop(rec),
    /** The tones heard from wall time `from` on (all when not given): their onset and length, ms. */
    tones(from = -Infinity) {
      return onsets(Buffer.concat(chunks))
        .map((t) => ({ atMs: wallOf((t.startMs * RATE) / 1000), lengthMs: t.lengthMs, peak: t.peak }))
        .filter((t) => t.atMs >= from);
    },
    recordedMs: () => (samples / RATE) * 1000,
  };
}

/**
 * Tone onsets in a mono 16-bit recording: the first millisecond whose peak passes `threshold`
 * after at least 200 ms below it, each with how long it lasts (until 20 ms in a row stay below)
 * and its peak.
 */
export function onsets(pcm, threshold = 1500) {
  const perMs = RATE / 1000;
  const ms = Math.floor(pcm.length / 2 / perMs);
  const tones = [];
  let quietMs = 200;
  let current = null;
  for (let m = 0; m < ms; m++) {
    let peak = 0;
    for (let i = 0; i < perMs; i++) peak = Math.max(peak, Math.abs(pcm.readInt16LE((m * perMs + i) * 2)));
    if (peak >= threshold) {
      if (!current && quietMs >= 200) current = { startMs: m, lastMs: m, peak };
      else if (current) {
        current.lastMs = m;
        current.peak = Math.max(current.peak, peak);
      }
      quietMs = 0;
    } else {
      quietMs++;
      if (current && quietMs >= 20) {
        tones.push({ startMs: current.startMs, lengthMs: current.lastMs - current.startMs + 1, peak: current.peak });
        current = null;
      }
    }
  }
  if (current) tones.push({ startMs: current.startMs, lengthMs: current.lastMs - current.startMs + 1, peak: current.peak });
  return tones;
}

/** "count" for the short tone, "change" for the long one. */
export const toneKind = (tone) => (tone.lengthMs < 200 ? "count" : "change");
