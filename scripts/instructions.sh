#!/usr/bin/env bash
# Instructions per frame of the frame benchmarks (50, 150, 300 and 600 soldiers), of level 0 and of
# level 4's frames 3000 to 18000 played by the built-in player, and of the floor under level 4
# (Bullet alone with the same mix, bench/physics/BulletFloor.cpp) with level 4's ratio to it,
# counted by callgrind: a figure that, unlike time, does not move with the machine's load. Only the
# measured frames are counted (the benchmarks' out-of-line frame calls), never the scene's making.
# Then the whole of a headless start (`keepdash --headless --frames 1`, its data's check record
# made by a run before) beside its floor, an empty program linked to the same libraries, with the
# ratio. Skipped, with status 0, where valgrind is missing.
#
# Level 0 is also played with the trace on; the traced frame may cost at most 5 % more (status 1
# when it costs more): the trace must stay out of the frame.
#
# usage: scripts/instructions.sh [BUILD_DIR]   (default build/release, built with benchmarks)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
if ! command -v valgrind >/dev/null; then
    echo "valgrind is not installed: instruction counts skipped"
    exit 0
fi
for program in "$build/bench/game/game_bench" "$build/bench/game/autoplay_bench" \
    "$build/bench/physics/bullet_floor" "$build/bench/app/start_floor_empty" \
    "$build/app/keepdash"; do
    if [ ! -x "$program" ]; then
        echo "missing $program: build the benchmarks first" >&2
        exit 1
    fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# count NAME FRAME_FUNCTION PROGRAM ARGS...: prints NAME, frames, instructions per frame, and
# keeps the last figure in $work/last.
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
            printf "%.0f\n", total / calls > "'"$work/last"'"
        }' "$out"
}

for soldiers in 50 150 300 600; do
    count "frame of play, $soldiers soldiers" 'kd::bench::MeasuredFrame*' \
        "$build/bench/game/game_bench" --benchmark_filter="BM_FrameOfPlayMarch/$soldiers/"
done
count "autoplayed level 0" '*PlayedFrame*' "$build/bench/game/autoplay_bench" \
    --benchmark_filter='BM_AutoplayedLevelOnce'
untraced=$(cat "$work/last")
count "autoplayed level 0, traced" '*PlayedFrame*' "$build/bench/game/autoplay_bench" \
    --benchmark_filter='BM_AutoplayedLevelTracedOnce'
traced=$(cat "$work/last")
count "autoplayed level 4" '*MeasuredLevelFrame*' "$build/bench/game/autoplay_bench" \
    --benchmark_filter='BM_AutoplayedLevel4Once'
level4=$(cat "$work/last")
count "floor: Bullet alone, level 4" '*FloorFrame*' "$build/bench/physics/bullet_floor"
floor=$(cat "$work/last")
awk -v a="$level4" -v b="$floor" 'BEGIN { printf "%-28s %8.2f x the floor\n", "level 4 frame", a / b }'

# start NAME PROGRAM ARGS...: prints NAME and every instruction the program runs, and keeps the
# figure in $work/last.
start() {
    local name=$1
    shift
    valgrind --tool=callgrind --callgrind-out-file="$work/start.out" "$@" >"$work/log" 2>&1 ||
        { cat "$work/log" >&2; exit 1; }
    awk -v name="$name" '/^summary:|^totals:/ { total = $2 }
        END { printf "%-28s %12.1f M instructions\n", name, total / 1e6
              printf "%.0f\n", total > "'"$work/last"'" }' "$work/start.out"
}
export XDG_CACHE_HOME="$work/cache"
headless=("$build/app/keepdash" --headless --frames 1 --prefs "$work/start.sqlite3")
"${headless[@]}" >/dev/null 2>&1
start "headless start" "${headless[@]}"
game_start=$(cat "$work/last")
start "floor: an empty start" "$build/bench/app/start_floor_empty"
empty_start=$(cat "$work/last")
awk -v a="$game_start" -v b="$empty_start" \
    'BEGIN { printf "%-28s %8.2f x the floor\n", "headless start", a / b }'
awk -v a="$untraced" -v b="$traced" 'BEGIN {
    share = 100 * b / a - 100
    printf "the trace adds %.2f %% to a frame (at most 5 %%)\n", share
    exit share > 5 }'
