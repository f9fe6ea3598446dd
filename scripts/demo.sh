#!/usr/bin/env bash
# Runs Orvane on its packaged defaults; under a headless session when there is no display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build}

bash "$root/scripts/install.sh"
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  echo "demo: no display, running in a headless session (Xvfb)" >&2
  exec bash "$root/scripts/headless-session.sh" "$build/host/orvane" "$@"
fi
exec "$build/host/orvane" "$@"
