#!/usr/bin/env bash
# Builds Keep Dash and runs it: in a window where there is a display; otherwise the built-in
# player plays level after level headless (on a scratch store, leaving your progress alone),
# printing a line per level and the run's report.
# Extra arguments go to the program (see `keepdash --help`).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
# A build of its own, without the tests and benchmarks, so that playing needs only the build packages.
cmake --preset play >/dev/null
cmake --build --preset play --target keepdash
program=build/play/app/keepdash
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ $# -gt 0 ]; then
    exec "$program" "$@"
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
echo "No display: the built-in player plays three levels headless."
"$program" --headless --autoplay --levels 3 --report --prefs "$scratch/demo.sqlite3"
