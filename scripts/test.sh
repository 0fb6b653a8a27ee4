#!/usr/bin/env bash
# Builds Keep Dash with its tests and runs them all. Installs missing Debian packages first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
cmake --preset release >/dev/null
cmake --build --preset release
# Window and renderer tests need a display; Xvfb gives them one with Mesa's software renderer.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    exec xvfb-run -a -s "-screen 0 1280x1280x24" ctest --preset release
fi
exec ctest --preset release
