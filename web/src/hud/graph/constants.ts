// Geometry of the ride graph: a 200 px band at the bottom, holding a 120 px SVG whose power
// scale runs from 0% at the baseline to 125% of FTP at the plot top.

export const BAND_HEIGHT = 200;
/** Mean line of the dark band above the bottom. */
export const BAND_MEAN = BAND_HEIGHT * 0.55;
export const BAND_SEED = 1196574209;
export const BAND_SOFTNESS = 26;

export const GRAPH_HEIGHT = 120;
export const PLOT_TOP = 22;
export const BASELINE = GRAPH_HEIGHT - 16;
/** Percent of FTP at the plot top. */
export const SCALE_TOP = 125;
/** Nothing is drawn above this y, however high its percent. */
export const CEILING = 2;

export const BASE_RIDE_WINDOW = 3600;
/** Fraction of a base ride's window that lies before the current moment. */
export const BASE_RIDE_CENTRE = 0.5;

/** Percent-scale height given to the heart-rate range when the rider has no FTHR. */
export const HR_SPAN = 150;
export const HR_FLOOR = 60;
export const HR_CEILING = 200;
/** Highest percent a heart rate maps to with an FTHR. */
export const HR_CAP = HR_SPAN * 1.1;

export const BLOCK_GAP = 1.5;
export const CORNER_RADIUS = 1;
export const OVERLAY_OPACITY = 0.55;
export const VOICE_COLOR = "#D45FD0";
export const ENERGY_COLOR = "var(--color-signal-yellow)";
export const PAPER = "var(--color-paper)";

/** Baseline of the minute labels. */
export const LABEL_BASELINE = 117;
