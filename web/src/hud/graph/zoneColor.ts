// Colours of the training zones, by mean percent of FTP.
const ZONES: ReadonlyArray<readonly [below: number, color: string]> = [
  [56, "#6B7280"],
  [76, "#22C55E"],
  [91, "#EAB308"],
  [106, "#F97316"],
  [121, "#EF4444"],
  [151, "#A855F7"],
];
const BEYOND_ZONES = "#6B7280";

export function zoneColor(pct: number): string {
  return ZONES.find(([below]) => pct < below)?.[1] ?? BEYOND_ZONES;
}
