// Number and time formatting shared by the HUD's tiles, clocks and graphs.

/** The text shown for a missing value. */
export const MISSING = "—";

/** Rounds to the nearest integer, a half rounding up (towards positive infinity). */
export function roundHalfUp(value: number): number {
  return Math.floor(value + 0.5);
}

/** A metric as shown: rounded to an integer, or "—" when missing. */
export function formatMetric(value: number | null | undefined): string {
  return value == null || !Number.isFinite(value) ? MISSING : String(roundHalfUp(value));
}

function pad2(n: number): string {
  return String(n).padStart(2, "0");
}

/** Clock text: h:mm:ss with unpadded hours when there are hours, otherwise mm:ss. */
export function formatClock(seconds: number): string {
  const s = Math.max(0, seconds);
  const h = Math.floor(s / 3600);
  const m = Math.floor((s % 3600) / 60);
  const sec = Math.floor(s % 60);
  return h > 0 ? `${h}:${pad2(m)}:${pad2(sec)}` : `${pad2(m)}:${pad2(sec)}`;
}

export interface DurationPart {
  value: number;
  unit: "h" | "m" | "s";
}

/** The parts of a duration as shown side by side: hours and minutes only when needed, seconds always. */
export function durationParts(seconds: number): DurationPart[] {
  const t = Math.max(0, Math.floor(Number.isFinite(seconds) ? seconds : 0));
  const h = Math.floor(t / 3600);
  const m = Math.floor((t % 3600) / 60);
  const parts: DurationPart[] = [];
  if (h > 0) parts.push({ value: h, unit: "h" });
  if (h > 0 || m > 0) parts.push({ value: m, unit: "m" });
  parts.push({ value: t % 60, unit: "s" });
  return parts;
}
