#!/usr/bin/env bash
# Builds the host's non-GUI libraries, their unit tests, the simulator and the fuzz targets with
# clang under AddressSanitizer and UndefinedBehaviorSanitizer, plus libFuzzer's coverage hooks
# (one build serves both the sanitized unit tests and the fuzzers).
# Usage: sanitized-build.sh <build folder> <jobs>
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-asan}
jobs=${2:-2}

flags="-O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined"
flags+=" -fsanitize=fuzzer-no-link"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DORVANE_FUZZ=ON >/dev/null

# The test programs labelled `sanitized` beside their ctest entry (cmake/OrvaneTest.cmake): no
# windows, tray or web views, only what runs without a display. The simulator's network shells use
# Boost coroutines, which Boost 1.74 enables for GCC only: only its core carries the label.
cmake --build "$build" -j "$jobs" --target tests-sanitized fuzz_targets
