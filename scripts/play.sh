#!/usr/bin/env bash
# Builds Keep Dash and runs it: in a window where there is a display, otherwise headless.
# Extra arguments go to the program (see `keepdash --help`).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake --preset release >/dev/null
cmake --build --preset release --target keepdash
exec build/release/app/keepdash "$@"
