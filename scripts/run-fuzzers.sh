#!/usr/bin/env bash
# Gives each fuzz target in a folder a bounded run from its seed corpus, several at a time.
#   scripts/run-fuzzers.sh <folder of fuzz_* programs> [how many at a time]
# FUZZ_SECONDS (20) bounds each run. New inputs go to a scratch folder; the seeds are only read.
# Fails when a target fails; the input that failed stays in the scratch folder it names.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$1
parallel=${2:-1}
seconds=${FUZZ_SECONDS:-20}

run_one() {
    local target=$1 seconds=$2 name corpus seeds log
    name=$(basename "$target")
    seeds=tests/fuzz/corpus/$name
    [ -d "$seeds" ] || { echo "$name has no seed corpus in $seeds" >&2; return 1; }
    corpus=$(mktemp -d)
    log=$corpus/log
    if "$target" -max_total_time="$seconds" -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="$corpus/" "$corpus" "$seeds" >"$log" 2>&1; then
        echo "-- $name"; tail -n 12 "$log"
        rm -rf "$corpus"
    else
        echo "-- $name"; tail -n 40 "$log"
        echo "$name failed; the input that failed is in $corpus" >&2
        return 1
    fi
}
export -f run_one

targets=("$bin"/fuzz_*)
[ -e "${targets[0]}" ] || { echo "no fuzz targets in $bin" >&2; exit 1; }
printf '%s\n' "${targets[@]}" | xargs -P "$parallel" -I{} bash -c 'run_one "$1" "$2"' _ {} "$seconds"
