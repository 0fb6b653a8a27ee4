#!/usr/bin/env bash
# Builds Keep Dash with its tests and runs them all. Installs missing Debian packages first.
# Usage: scripts/test.sh [arm64]
#   (none)  the formatting check of every tracked source, the release build's whole suite, then
#           the sanitize build's (clang, address and undefined behaviour): the unit suites once
#           more and a short run of each fuzz target
#   arm64   the 64-bit ARM cross build instead, its unit suites run under qemu-user, and the
#           check that it plays the same game as the build machine's keepdash (built first),
#           five seeds of five levels each and a level of trolls; the end-to-end suite of the
#           program's options, store and windows runs natively only (the same code, and under
#           emulation it was a third of CI's time on two cores)
set -euo pipefail
cd "$(dirname "$0")/.."

# Fails, naming them, when tracked .h/.cpp files differ from what clang-format makes of them.
check_format() {
    local report status=0 unformatted
    report=$(git ls-files -z -- '*.h' '*.cpp' |
        xargs -0 -n 40 -P "$(nproc)" clang-format --dry-run --Werror 2>&1) || status=$?
    unformatted=$(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' \
        <<<"$report" | sort -u | paste -sd ' ' -)
    if [ -n "$unformatted" ]; then
        echo "scripts/test.sh: not formatted (clang-format -i them): $unformatted" >&2
        return 1
    fi
    if [ "$status" -ne 0 ]; then
        echo "scripts/test.sh: the formatting check could not run: $report" >&2
        return 1
    fi
}

# ctest with a display: window and renderer tests get Xvfb's, with Mesa's software renderer. As
# many tests at once as this machine has cores (the presets' 8 suit a developer's machine).
run_ctest() {
    if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
        xvfb-run -a -s "-screen 0 1280x1280x24" ctest --parallel "$(nproc)" "$@"
    else
        ctest --parallel "$(nproc)" "$@"
    fi
}

build() {
    cmake --preset "$1" >/dev/null
    cmake --build --preset "$1"
}

if [ "${1:-}" = arm64 ]; then
    scripts/deps.sh arm64
    # The reference the arm64 build is compared with: the build machine's own keepdash.
    cmake --preset release >/dev/null
    cmake --build --preset release --target keepdash
    build arm64
    run_ctest --preset arm64
    exit
fi

scripts/deps.sh test
check_format
build release
run_ctest --preset release
# The unit suites once more under the sanitizers, and the fuzz targets, which need clang's
# libFuzzer and sanitizers anyway. The sanitize preset does not build the end-to-end suite
# (label "program": each of its tests starts the keepdash program), which would be most of this
# pass's time for code the unit suites already run.
build sanitize
run_ctest --preset sanitize
