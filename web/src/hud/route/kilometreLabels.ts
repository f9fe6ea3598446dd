export interface KilometreLabel {
  km: number;
  /** Where the label is centred, in percent of the profile's width. */
  percent: number;
}

function stepKm(lengthKm: number): number {
  if (lengthKm > 100) return 20;
  if (lengthKm > 50) return 10;
  if (lengthKm > 20) return 5;
  if (lengthKm > 5) return 2;
  return 1;
}

/** Labels at round kilometres inside the route; none at the start or the end. */
export function kilometreLabels(totalMeters: number): KilometreLabel[] {
  if (!(totalMeters > 0)) return [];
  const length = totalMeters / 1000;
  const step = stepKm(length);
  const labels: KilometreLabel[] = [];
  for (let i = 1; i * step < length; i++) {
    const km = i * step;
    labels.push({ km, percent: ((km * 1000) / totalMeters) * 100 });
  }
  return labels;
}
