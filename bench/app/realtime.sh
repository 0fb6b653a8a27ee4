#!/usr/bin/env bash
# Usage: realtime.sh path/to/keepdash [repeats] [levels] [seeds]
# How much faster than real time the headless built-in player plays: for each level (LevelValue,
# default "0 1 2 3 4") and seed (default "1 2 3 4 5"), one level played with --report, its
# realSeconds over the run's wall time, the best of `repeats` (default 3) runs, since a loaded
# machine only ever slows a run down. Prints one line per level: the ratio of each seed, and
# the least of them. The wall time is the whole process's: its start, the level's load, the
# report.
set -eu
prog=$1; repeats=${2:-3}; levels=${3:-"0 1 2 3 4"}; seeds=${4:-"1 2 3 4 5"}
out=$(mktemp -d); trap 'rm -rf "$out"' EXIT
for level in $levels; do
    line="level $level:"; least=""
    for seed in $seeds; do
        best=""
        for _ in $(seq "$repeats"); do
            rm -f "$out/p.sqlite3"
            start=$(date +%s.%N)
            "$prog" --headless --autoplay --levels 1 --seed "$seed" --set "LevelValue=$level" \
                --report --prefs "$out/p.sqlite3" >"$out/report" 2>/dev/null
            end=$(date +%s.%N)
            ratio=$(python3 -c 'import json, sys
real = json.loads(open(sys.argv[1]).read().splitlines()[-1])["realSeconds"]
print(f"{real / (float(sys.argv[3]) - float(sys.argv[2])):.0f}")' "$out/report" "$start" "$end")
            best=$(python3 -c 'import sys; print(max(int(x) for x in sys.argv[1:] if x))' \
                $best $ratio)
        done
        line="$line seed $seed ${best}x"
        least=$(python3 -c 'import sys; print(min(int(x) for x in sys.argv[1:] if x))' $least $best)
    done
    echo "$line; least ${least}x"
done
