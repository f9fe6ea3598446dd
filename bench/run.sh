#!/usr/bin/env bash
# Runs the benchmarks (all, or those named) in a private headless session and prints the table.
# Not a test: nothing here fails the build on a figure.
#
#   bench/run.sh [footprint cpu startup long-ride]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$root/build/bench"
gcc -O2 -o "$root/build/bench/two-view" "$root/bench/two-view/two_view.c" \
  $(pkg-config --cflags --libs webkit2gtk-4.1 gtk+-3.0)

names=("$@")
[[ ${#names[@]} -gt 0 ]] || names=(footprint cpu startup long-ride)
for name in "${names[@]}"; do
  echo "== $name (load: $(cut -d' ' -f1-3 /proc/loadavg))"
  bash "$root/scripts/headless-session.sh" node "$root/bench/$name.mjs" || echo "$name: did not finish"
done
node "$root/bench/report.mjs"
