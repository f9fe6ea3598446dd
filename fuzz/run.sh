#!/usr/bin/env bash
# Runs every fuzz target for a while from its seeds and prints executions per target.
# Usage: run.sh <build folder> <seconds per target>
# New inputs go to <build>/fuzz-corpus/ (the seeds in the repository stay as they are); a crash
# leaves its input in <build>/fuzz-crashes/ and fails the run.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-asan}
seconds=${2:-120}

targets=(sign_in_request_fuzz command_dispatch_fuzz trainer_link_frame_fuzz release_feed_fuzz minisign_fuzz
         store_file_fuzz archive_fuzz hud_request_fuzz)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$build/fuzz-crashes"
failed=0
printf '%-24s %12s %8s\n' target executions result
for target in "${targets[@]}"; do
  work="$build/fuzz-corpus/$target"
  mkdir -p "$work"
  log="$build/fuzz-crashes/$target.log"
  "$build/fuzz/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-crashes/$target-" "$work" "fuzz/corpus/$target" >"$log" 2>&1
  status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  result=ok
  if ((status != 0)); then
    result=FAILED
    failed=1
  fi
  printf '%-24s %12s %8s\n' "$target" "${runs:-?}" "$result"
  ((status != 0)) && tail -40 "$log"
done
exit $failed
