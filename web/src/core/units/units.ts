// The rider's units: metric (kilometres, metres) or imperial (miles, feet). Gradients stay in
// percent and power in watts either way. Pure conversions and the labels the HUD draws.
import { UNITS, type Units } from "../contract";

export type { Units };
export const METERS_PER_MILE = 1609.344;
export const METERS_PER_FOOT = 0.3048;
export const DEFAULT_UNITS: Units = "metric";

/** A stored or received choice, or null when it is none of the contract's units. */
export function readUnits(value: unknown): Units | null {
  return UNITS.includes(value as Units) ? (value as Units) : null;
}

export const distanceUnit = (units: Units) => (units === "imperial" ? "MI" : "KM");
export const elevationUnit = (units: Units) => (units === "imperial" ? "FT" : "M");

/** Metres as kilometres or miles. */
export function distanceIn(units: Units, meters: number): number {
  return meters / (units === "imperial" ? METERS_PER_MILE : 1000);
}

/** Metres of elevation as metres or feet. */
export function elevationIn(units: Units, meters: number): number {
  return units === "imperial" ? meters / METERS_PER_FOOT : meters;
}

export interface DistanceLabel {
  /** Whole kilometres or miles. */
  value: number;
  /** Where the label is centred, in percent of the profile's width. */
  percent: number;
}

function labelStep(length: number): number {
  if (length > 100) return 20;
  if (length > 50) return 10;
  if (length > 20) return 5;
  if (length > 5) return 2;
  return 1;
}

/** Labels at round kilometres or miles inside the route; none at the start or the end. */
export function distanceLabels(totalMeters: number, units: Units): DistanceLabel[] {
  if (!(totalMeters > 0)) return [];
  const length = distanceIn(units, totalMeters);
  const step = labelStep(length);
  const labels: DistanceLabel[] = [];
  for (let i = 1; i * step < length; i++) labels.push({ value: i * step, percent: ((i * step) / length) * 100 });
  return labels;
}

export interface ScaleBar {
  /** The bar's length in pixels. */
  px: number;
  /** What it stands for, as in "2 KM", "500 M", "0.5 MI", "1000 FT". */
  text: string;
}

const NICE = [1, 2, 5];

/** The longest round distance in `unit`s (1, 2 or 5 times a power of ten) that fits in `maxPx`. */
function niceFit(unitsPerPixel: number, maxPx: number): number | null {
  const most = unitsPerPixel * maxPx;
  if (!(most > 0) || !Number.isFinite(most)) return null;
  const power = 10 ** Math.floor(Math.log10(most));
  const fit = [...NICE].reverse().find((n) => n * power <= most * (1 + 1e-9));
  return (fit ?? 1) * power;
}

/** Removes the float noise of a product such as 0.1 × 3. */
const tidy = (n: number) => Number(n.toPrecision(6));

/**
 * A map's scale bar for `metersPerPixel`: at most `maxPx` long, kilometres (metres below one)
 * or miles (feet below a tenth of a mile).
 */
export function scaleBar(metersPerPixel: number, units: Units, maxPx = 80): ScaleBar | null {
  const [big, bigName, small, smallName, smallBelow] =
    units === "imperial"
      ? ([METERS_PER_MILE, "MI", METERS_PER_FOOT, "FT", 0.1] as const)
      : ([1000, "KM", 1, "M", 1] as const);
  const inBig = niceFit(metersPerPixel / big, maxPx);
  if (inBig === null) return null;
  if (inBig >= smallBelow) return { px: (inBig * big) / metersPerPixel, text: `${tidy(inBig)} ${bigName}` };
  const inSmall = niceFit(metersPerPixel / small, maxPx);
  if (inSmall === null || inSmall < 1) return null;
  return { px: (inSmall * small) / metersPerPixel, text: `${tidy(inSmall)} ${smallName}` };
}
