#!/usr/bin/env bash
# The soak: an eight-hour ride at a high time factor with LAN drops, in a headless session; about
# 25 minutes at the default factor. Not part of `make test`. Figures and the CSV land in
# artifacts/soak/. Settings: SOAK_TIME_FACTOR (20), SOAK_SAMPLE_SECONDS (15),
# SOAK_DROP_EVERY_SECONDS (180), SOAK_DROP_SECONDS (10), SOAK_SCENARIO (soak/eight-hours.json).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export ORVANE_BIN=${ORVANE_BIN:-$root/build/host/orvane}
export RIDE_SIM_BIN=${RIDE_SIM_BIN:-$root/build/tools/ride-sim/ride-sim}
export ORVANE_ARTIFACTS=${ORVANE_ARTIFACTS:-$root/artifacts}
for built in "$ORVANE_BIN" "$RIDE_SIM_BIN"; do
  [[ -x $built ]] || { echo "soak: $built is not built (make build)" >&2; exit 1; }
done
exec bash "$root/scripts/headless-session.sh" node "$root/soak/soak.mjs"
