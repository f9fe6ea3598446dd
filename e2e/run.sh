#!/usr/bin/env bash
# End-to-end tests: the real binary under a headless session (Xvfb + xcompmgr + D-Bus) against
# the ride simulator. Screenshots go to artifacts/. Each test gets at most five minutes. Each file
# runs in a session of its own, so that an application a failed or stuck file leaves running
# cannot stand in the way of the files after it (it goes with its display and bus).
#
#   e2e/run.sh            every e2e/*.test.mjs
#   e2e/run.sh desktops   every e2e/desktops/*.test.mjs (GNOME Shell, KWin: make test-desktops)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export ORVANE_BIN=${ORVANE_BIN:-$root/build/host/orvane}
# The same application with the test-only D-Bus bridge (built with -DORVANE_TEST_BRIDGE=ON).
export ORVANE_TEST_BRIDGE_BIN=${ORVANE_TEST_BRIDGE_BIN:-$root/build/host/orvane-test-bridge}
export RIDE_SIM_BIN=${RIDE_SIM_BIN:-$root/build/tools/ride-sim/ride-sim}
export ORVANE_ARTIFACTS=${ORVANE_ARTIFACTS:-$root/artifacts}
mkdir -p "$ORVANE_ARTIFACTS"
for built in "$ORVANE_BIN" "$ORVANE_TEST_BRIDGE_BIN" "$RIDE_SIM_BIN"; do
  [[ -x $built ]] || { echo "e2e: $built is not built (make build)" >&2; exit 1; }
done
cd "$root/e2e"
pattern="*.test.mjs"
[[ ${1:-} == desktops ]] && pattern="desktops/*.test.mjs"
failed=()
for file in $pattern; do
  echo "# e2e: $file"
  timeout --kill-after=10 600 bash "$root/scripts/headless-session.sh" node --test --test-timeout=300000 "$file" \
    || failed+=("$file")
done
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "e2e: failed: ${failed[*]}" >&2
  exit 1
fi
echo "e2e: every file passed"
