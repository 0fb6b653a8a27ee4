#!/usr/bin/env bash
# Instructions per frame of the frame benchmarks (50, 150, 300 and 600 soldiers) and of a level
# played by the built-in player, counted by callgrind: a figure that, unlike time, does not move
# with the machine's load. Only the measured frames are counted (the benchmarks' out-of-line
# frame calls), never the scene's making. Skipped, with status 0, where valgrind is missing.
#
# The level is played twice, without and with the trace; the traced frame may cost at most 5 %
# more (status 1 when it costs more): the trace must stay out of the frame.
#
# usage: scripts/instructions.sh [BUILD_DIR]   (default build/release, built with benchmarks)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
if ! command -v valgrind >/dev/null; then
    echo "valgrind is not installed: instruction counts skipped"
    exit 0
fi
for program in "$build/bench/game/game_bench" "$build/bench/game/autoplay_bench"; do
    if [ ! -x "$program" ]; then
        echo "missing $program: build the benchmarks first" >&2
        exit 1
    fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# count NAME FRAME_FUNCTION PROGRAM ARGS...: prints NAME, frames, instructions per frame.
count() {
    local name=$1 frame=$2
    shift 2
    local out="$work/callgrind.out"
    valgrind --tool=callgrind --callgrind-out-file="$out" --collect-atstart=no \
        --toggle-collect="$frame" --compress-strings=no --compress-pos=no "$@" \
        >"$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
    # The collected total, and the calls of the frame function (each "calls=" line after a
    # "cfn=" line that names it).
    awk -v name="$name" -v frame="${frame//\*/}" '
        /^summary:|^totals:/ { total = $2 }
        /^cfn=/ { wanted = index($0, frame) > 0 }
        /^calls=/ { if (wanted) { split(substr($0, 7), c, " "); calls += c[1] } wanted = 0 }
        END {
            if (calls == 0) { print name ": no measured frames" > "/dev/stderr"; exit 1 }
            printf "%-28s %8d frames %12.0f instructions/frame\n", name, calls, total / calls
        }' "$out"
}

for soldiers in 50 150 300 600; do
    count "frame of play, $soldiers soldiers" 'kd::bench::MeasuredFrame*' \
        "$build/bench/game/game_bench" --benchmark_filter="BM_FrameOfPlayMarch/$soldiers/"
done
untraced=$(count "autoplayed level 0" '*PlayedFrame*' "$build/bench/game/autoplay_bench" \
    --benchmark_filter='BM_AutoplayedLevelOnce')
traced=$(count "autoplayed level 0, traced" '*PlayedFrame*' "$build/bench/game/autoplay_bench" \
    --benchmark_filter='BM_AutoplayedLevelTracedOnce')
printf '%s\n%s\n' "$untraced" "$traced"
awk -v a="${untraced##* frames }" -v b="${traced##* frames }" 'BEGIN {
    share = 100 * (b + 0) / (a + 0) - 100
    printf "the trace adds %.2f %% to a frame (at most 5 %%)\n", share
    exit share > 5 }'
