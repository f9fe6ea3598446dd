#!/usr/bin/env bash
# Fails, naming each place, when a C++ source of the host or the simulator is not laid out by the
# project's .clang-format. Fix with: clang-format -i <file>
set -euo pipefail
cd "$(dirname "$0")/.."
find host tools -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z | xargs -0 clang-format --dry-run -Werror
echo "clang-format: host/ and tools/ are laid out"
