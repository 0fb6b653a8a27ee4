#!/usr/bin/env bash
# Runs the fuzz targets for longer than the test suite does: scripts/fuzz.sh TARGET|all SECONDS
#   TARGET  data_loader_fuzz, data_folder_fuzz, input_script_fuzz or store_fuzz; all runs the
#           four at once, one process each
#   SECONDS how long each target runs (default 300)
# The targets come from the sanitize build (cmake --build --preset sanitize makes them, with
# clang and libFuzzer: scripts/deps.sh test installs both). Everything a run keeps lies outside
# the source tree, in $KEEPDASH_FUZZ_DIR (default: keepdash-fuzz in the temporary folder), one
# folder a target:
# corpus/ (the inputs found so far, kept for the next run), findings/ (crash-*, leak-*, oom-*,
# timeout-*, slow-unit-*: each replays with `TARGET FILE`) and log.
# Each target runs in libFuzzer's fork mode, so that a finding is kept and the run goes on.
# Exit status 1 when any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
targets=(data_loader_fuzz data_folder_fuzz input_script_fuzz store_fuzz)
which=${1:-all}
seconds=${2:-300}
bin=${KEEPDASH_FUZZ_BIN:-$root/build/sanitize/tests/fuzz}
work=${KEEPDASH_FUZZ_DIR:-${TMPDIR:-/tmp}/keepdash-fuzz}
fuzz=$root/tests/fuzz

if [ "$which" != all ] && [[ ! " ${targets[*]} " =~ " $which " ]]; then
    echo "fuzz.sh: no target '$which' (one of: ${targets[*]}, all)" >&2
    exit 2
fi
[ "$which" = all ] || targets=("$which")

seeds_of() {  # the comma-separated seed list of a target's folder of seeds
    find "$fuzz/$1" -type f | sort | paste -sd, -
}

# The same limits as the suite's runs (tests/fuzz/CMakeLists.txt): a huge allocation or a slow
# input is a finding.
arguments_of() {
    local limits=(-timeout=20 -rss_limit_mb=2048 -malloc_limit_mb=512)
    case $1 in
        data_loader_fuzz)
            echo "${limits[*]} -max_len=4096 -dict=$fuzz/loader.dict" \
                "-seed_inputs=$(seeds_of loader-corpus)" ;;
        data_folder_fuzz)
            cmake -DDATA_DIR="$root/data" -DOUT_DIR="$work/$1/seeds" -P "$fuzz/DataSeeds.cmake"
            echo "${limits[*]} -max_len=1048576 -dict=$fuzz/data.dict" \
                "-seed_inputs=@$work/$1/seeds.list" ;;
        input_script_fuzz)
            echo "${limits[*]} -max_len=4096 -dict=$fuzz/script.dict" \
                "-seed_inputs=$(seeds_of script-corpus)" ;;
        store_fuzz)
            echo "${limits[*]} -max_len=4096 -seed_inputs=$(seeds_of store-corpus)" ;;
    esac
}

for target in "${targets[@]}"; do
    if [ ! -x "$bin/$target" ]; then
        echo "fuzz.sh: $bin/$target is missing: build the sanitize preset" \
            "(cmake --build --preset sanitize)" >&2
        exit 1
    fi
done

pids=()
for target in "${targets[@]}"; do
    place=$work/$target
    mkdir -p "$place/corpus" "$place/findings"
    # shellcheck disable=SC2046 # the arguments are words without spaces
    "$bin/$target" $(arguments_of "$target") -max_total_time="$seconds" -fork=1 \
        -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 \
        -artifact_prefix="$place/findings/" "$place/corpus" >"$place/log" 2>&1 &
    pids+=($!)
done
for pid in "${pids[@]}"; do
    wait "$pid" || true
done

found=0
for target in "${targets[@]}"; do
    place=$work/$target
    # The fork mode's progress lines: "#RUNS: cov: ... oom/timeout/crash: O/T/C time: Ss ...".
    last=$(grep -E '^#[0-9]+: cov:' "$place/log" | tail -1)
    runs=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$last")
    time=$(sed -E 's/.* time: ([0-9]+s).*/\1/' <<<"$last")
    findings=$(find "$place/findings" -type f | wc -l)
    corpus=$(find "$place/corpus" -type f | wc -l)
    echo "$target: ${runs:-?} inputs in ${time:-?}, corpus $corpus, findings $findings"
    if [ "$findings" -gt 0 ]; then
        found=1
        find "$place/findings" -type f | sort | sed 's/^/    /'
        grep -E "^SUMMARY" "$place/log" | sort | uniq -c | sed 's/^/    /' || true
    fi
done
echo "logs and corpora: $work"
exit $found
