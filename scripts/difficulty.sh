#!/usr/bin/env bash
# Measures the game's difficulty against the built-in players, headless, on scratch stores: the
# novice plays each level on its own (levels 0 to 4, started with --set LevelValue=N and the
# upgrades a campaign has bought by then, with no money) with the tutorial on, as a first run
# has it: level 0 from a fresh store, so with the whole lesson, and later levels with the lesson
# marked as seen, so only the introductions of what shows up there. The expert plays the five
# levels in a row from the first, without the tutorial. Prints one row per level played (won or lost,
# real seconds), then per level and player the wins out of the seeds and the aims they are held to.
# Usage: scripts/difficulty.sh [path/to/keepdash]   (default: the release build)
# JOBS=N runs N games at once (default 6); SEEDS="1 2 3" picks the seeds (default 1 to 10).
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/release/app/keepdash}
jobs=${JOBS:-6}
seeds=${SEEDS:-$(seq 1 10)}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# One game: prints "level player seed outcome real-seconds" for each level it played.
play() {
    local player=$1 seed=$2 level=$3 count=$4
    local teaching=()
    if [ "$player" = novice ]; then
        teaching=(--tutorial)
        [ "$level" -gt 0 ] && teaching+=(--set TutorialLesson=6) # the lesson's six steps
    fi
    timeout 600 "$program" --headless --autoplay --player "$player" --levels "$count" "${teaching[@]}" \
        --seed "$seed" --set LevelValue="$level" --set LevelIndex="$level" \
        --set weaponValue="$level" --set partValue="$level" \
        --set _pricesWValue="$level" --set _pricesCValue="$level" --prefs "$scratch/$player-$seed-$level.sqlite3" 2>/dev/null |
        sed -nE "s/^level ([0-9]+): (won|lost) after .* \(([0-9.]+) s real\)$/\1 $player $seed \2 \3/p"
}
export -f play
export program scratch

{
    for seed in $seeds; do
        for level in 0 1 2 3 4; do echo "novice $seed $level 1"; done
        echo "expert $seed 0 5"
    done
} | xargs -P "$jobs" -L 1 bash -c 'play "$@"' _ | sort -k1,1n -k2,2 -k3,3n >"$scratch/rows"

printf '%-6s %-7s %-5s %-6s %s\n' level player seed result real_s
awk '{ printf "%-6s %-7s %-5s %-6s %s\n", $1, $2, $3, $4, $5 }' "$scratch/rows"
echo
seedCount=$(echo $seeds | wc -w)
awk -v n="$seedCount" '
    { key = $1 " " $2; if ($4 == "won") { won[key]++; real[key] += $5 } seen[key] = 1
      if ($2 == "expert" && $4 == "won") streak[$3]++ }
    END {
        for (level = 0; level <= 4; level++) for (p = 0; p < 2; p++) {
            player = p ? "expert" : "novice"; key = level " " player
            if (!(key in seen)) continue
            printf "level %d %-7s won %2d of %d", level, player, won[key], n
            if (won[key] > 0) printf ", %.0f real s on average when won", real[key] / won[key]
            if (player == "novice") printf "  (aim: %d or more)", level == 0 ? 7 : 4
            printf "\n"
        }
        five = 0; for (s in streak) if (streak[s] >= 5) five++
        printf "expert won all five levels in a row for %d of %d seeds (aim: 9 or more)\n", five, n
        printf "novice first level: aim 90 to 180 real s\n"
    }' "$scratch/rows"
