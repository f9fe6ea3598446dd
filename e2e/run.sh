#!/usr/bin/env bash
# End-to-end tests: the real binary under a headless session (Xvfb + xcompmgr + D-Bus).
# Screenshots go to artifacts/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export ORVANE_BIN=${ORVANE_BIN:-$root/build/host/orvane}
export ORVANE_ARTIFACTS=${ORVANE_ARTIFACTS:-$root/artifacts}
mkdir -p "$ORVANE_ARTIFACTS"
[[ -x $ORVANE_BIN ]] || { echo "e2e: $ORVANE_BIN is not built (make build)" >&2; exit 1; }
cd "$root/e2e"
exec bash "$root/scripts/headless-session.sh" node --test --test-concurrency=1 .
