// The rider's FTP as a trainer sample tells it, for the sparkline's reference and the HUD's latch.
import type { TrainerSample } from "../records";

function isNumber(value: unknown): value is number {
  return typeof value === "number" && Number.isFinite(value);
}

/**
 * The sample's own `ftp`, else its target power over its target percentage; only a value above 0
 * counts, so a zero or missing target never fixes a reference.
 */
export function ftpOf(sample: TrainerSample | null | undefined): number | null {
  if (!sample) return null;
  if (isNumber(sample.ftp) && sample.ftp > 0) return sample.ftp;
  if (isNumber(sample.targetPower) && isNumber(sample.targetPct) && sample.targetPct > 0) {
    const ftp = sample.targetPower / (sample.targetPct / 100);
    return Number.isFinite(ftp) && ftp > 0 ? ftp : null;
  }
  return null;
}
