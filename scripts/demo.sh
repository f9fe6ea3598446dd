#!/usr/bin/env bash
# The demo: the simulator plays a structured workout and Orvane shows it (see scripts/demo.mjs).
# With a display of your own the HUD appears over your desktop; without one everything runs in a
# private headless session and pictures of the HUD are saved in a folder named at the end.
#
#   scripts/demo.sh [--time-factor F] [--scenario NAME|PATH] [--shots FOLDER]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export ORVANE_BIN=${ORVANE_BIN:-${BUILD:-$root/build}/host/orvane}
[[ -x $ORVANE_BIN ]] || { echo "demo: $ORVANE_BIN is not built (make build)" >&2; exit 1; }

if [[ -z ${DISPLAY:-} ]]; then
  echo "demo: no display, running in a headless session (Xvfb); pictures are saved instead" >&2
  exec bash "$root/scripts/headless-session.sh" node "$root/scripts/demo.mjs" --headless "$@"
fi
exec node "$root/scripts/demo.mjs" "$@"
