// How far a metric is from its target, and the colour that says so.

export type DriftClass = "on" | "drift" | "off";

/** "on" within 5, "drift" within 15, otherwise "off". */
export function driftClass(a: number, b: number): DriftClass {
  const d = Math.abs(a - b);
  if (d <= 5) return "on";
  if (d <= 15) return "drift";
  return "off";
}

/** The text-colour utility of a drift class; the neutral plum where no class applies. */
export function driftColorClass(drift: DriftClass | null): string {
  return drift ? `text-drift-${drift}` : "text-plum";
}

/** Drift of power against its target; none without both or with a target of 0 or less. */
export function powerDrift(power: number | null | undefined, target: number | null | undefined): DriftClass | null {
  if (power == null || target == null || !(target > 0)) return null;
  return driftClass(power, target);
}

/** Drift of a fresh heart rate by its distance outside the target band; none without a heart rate. */
export function heartRateDrift(
  heartRate: number | null | undefined,
  low: number,
  high: number | null | undefined,
): DriftClass | null {
  if (heartRate == null) return null;
  let distance = 0;
  if (heartRate < low) distance = low - heartRate;
  else if (high != null && heartRate > high) distance = heartRate - high;
  return driftClass(0, distance);
}
