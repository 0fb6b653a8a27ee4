#!/usr/bin/env bash
# Builds Keep Dash with its tests and runs them all. Installs missing Debian packages first.
# Usage: scripts/test.sh [arm64]
#   arm64  the 64-bit ARM cross build instead, its whole suite run under qemu-user, including
#          the check that it plays the same game as the build machine's keepdash (built first)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=release
if [ "${1:-}" = arm64 ]; then
    preset=arm64
    scripts/deps.sh arm64
    # The reference the arm64 build is compared with: the build machine's own keepdash.
    cmake --preset release >/dev/null
    cmake --build --preset release --target keepdash
else
    scripts/deps.sh test
fi
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
# Window and renderer tests need a display; Xvfb gives them one with Mesa's software renderer.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    exec xvfb-run -a -s "-screen 0 1280x1280x24" ctest --preset "$preset"
fi
exec ctest --preset "$preset"
