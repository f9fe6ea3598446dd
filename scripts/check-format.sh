#!/usr/bin/env bash
# Fails, naming each place, when a source is not laid out by the project's formatters: the host's
# and the simulator's C++ by .clang-format (fix: clang-format -i <file>), the UI by Prettier
# (web/.prettierrc.json; fix: cd web && npm run format).
set -euo pipefail
cd "$(dirname "$0")/.."
find host tools -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z | xargs -0 clang-format --dry-run -Werror
echo "clang-format: host/ and tools/ are laid out"
(cd web && npx prettier --check --log-level warn .)
echo "prettier: web/ is laid out"
