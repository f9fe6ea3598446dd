#!/usr/bin/env bash
# Runs the benchmarks (all, or those named) in a private headless session and prints the table.
# Not a test: nothing here fails the build on a figure.
#
#   bench/run.sh [footprint cpu engines startup long-ride latency browser-source]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$root/build/bench"
gcc -O2 -o "$root/build/bench/two-view" "$root/bench/two-view/two_view.c" \
  $(pkg-config --cflags --libs webkit2gtk-4.1 gtk+-3.0)
gcc -O2 -o "$root/build/bench/overlay-view" "$root/bench/overlay-view/overlay_view.c" \
  $(pkg-config --cflags --libs webkit2gtk-4.1 gtk+-3.0)
gcc -O2 -o "$root/build/bench/activate-action" "$root/bench/bus-call/activate_action.c" \
  $(pkg-config --cflags --libs gio-unix-2.0)
gcc -O2 -o "$root/build/bench/frame-count" "$root/bench/frame-count/frame_count.c" \
  $(pkg-config --cflags --libs x11 xdamage)

names=("$@")
[[ ${#names[@]} -gt 0 ]] || names=(footprint cpu engines startup long-ride latency browser-source)
if [[ " ${names[*]} " == *" latency "* || " ${names[*]} " == *" long-ride "* ]]; then
  # The latency and long-ride benchmarks' own builds: the UI with its stamps and scenarios, and
  # a host that loads the UI from the development server's address, where they serve that build.
  (cd "$root/web" && VITE_BENCH=1 npx vite build --outDir "$root/build/bench-web" --emptyOutDir --logLevel warn)
  [[ -f $root/build/bench-host/CMakeCache.txt ]] || cmake -S "$root" -B "$root/build/bench-host" -DCMAKE_BUILD_TYPE=Release \
    -DORVANE_DEV_UI=ON "-DORVANE_UPDATER_PUBLIC_KEY=$(sed -n 's/^ORVANE_UPDATER_PUBLIC_KEY:STRING=//p' "$root/build/CMakeCache.txt")"
  cmake --build "$root/build/bench-host" -j2 --target orvane
fi
for name in "${names[@]}"; do
  echo "== $name (load: $(cut -d' ' -f1-3 /proc/loadavg))"
  bash "$root/scripts/headless-session.sh" node "$root/bench/$name.mjs" || echo "$name: did not finish"
done
node "$root/bench/report.mjs"
