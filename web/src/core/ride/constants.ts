// The ride session engine's timings and sizes.

/** Poll timer interval while no ride is taken up. */
export const IDLE_POLL_INTERVAL_MS = 3000;
/** Poll timer interval during a ride. */
export const RIDE_POLL_INTERVAL_MS = 1000;
/** A poll, its token (and any refresh behind it) included, is given up when not done by then. */
export const POLL_TIMEOUT_MS = 8000;
/** A trainer sample younger than this counts as fresh. */
export const FRESH_SAMPLE_WINDOW_MS = 4000;
/** Longest stale hold before the ride is ended. */
export const STALE_HOLD_MAX_MS = 600_000;
/** After a ride ends, no ride is taken up for this long. */
export const END_SUPPRESS_MS = 5000;
/** Polls ask for an update check at most this often. */
export const UPDATE_RECHECK_SPACING_MS = 21_600_000;
/** Samples in the sparkline's power moving average. */
export const SPARKLINE_SMOOTHING_SAMPLES = 5;
/** Delay before a scheduled LAN discovery attempt. */
export const LAN_RECONNECT_DELAY_MS = 3000;
