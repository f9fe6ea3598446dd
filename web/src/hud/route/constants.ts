// Geometry of the route views: the elevation profile in the 200 px bottom band and the
// 390 × 300 px route map above it.

export const PROFILE_BAND_HEIGHT = 200;
export const PROFILE_BAND_MEAN = PROFILE_BAND_HEIGHT * 0.55;
export const PROFILE_BAND_SEED = 1381254401;
export const PROFILE_BAND_SOFTNESS = 7;
export const PROFILE_BAND_DEPTH = 32;

export const PROFILE_HEIGHT = 120;
/** Top of the elevation scale and of the position line. */
export const PROFILE_TOP = 24;
export const PROFILE_BASELINE = PROFILE_HEIGHT - 16;
/** A flatter route is scaled as if it rose this much, m. */
export const MIN_RANGE = 10;
export const HEADROOM = 1.15;
export const FOOTROOM = 0.05;

/** Estimated width of one upper-case character of the 12 px labels (0.6 em + 0.08 em). */
export const LABEL_ADVANCE = 8.16;

export const MAP_WIDTH = 390;
export const MAP_HEIGHT = 300;
export const MAP_MARGIN = 12;
/** A bounding box without extent is widened to this many degrees. */
export const MIN_SPAN_DEGREES = 0.001;

/** Width of the segment name beside or without a category tag. */
export const SEGMENT_PANEL_MAX = 240;
export const SEGMENT_NAME_MAX = SEGMENT_PANEL_MAX - 36;
export const SEGMENT_NAME_MAX_WITH_TAG = SEGMENT_NAME_MAX - 56;
