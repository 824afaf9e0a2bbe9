#!/usr/bin/env bash
# Installs what is missing, checks formatting, builds, and runs every test: the suites, the
# suites again under AddressSanitizer + UndefinedBehaviorSanitizer, and a short bounded run of
# each fuzz target
# (FUZZ_SECONDS, 20 by default) from its seed corpus.
#   scripts/test.sh          all three stages
#   scripts/test.sh quick    the plain suites only
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen

scripts/install-deps.sh

echo "== formatting"
scripts/check-format.sh

echo "== tests"
scripts/build.sh default
ctest --test-dir build --parallel "$(nproc)" --output-on-failure

[ "${1:-all}" = quick ] && exit 0

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
# Every sanitizer stops at its first report, so any report fails the run.
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=halt_on_error=1:suppressions=$PWD/tests/lsan.supp
scripts/build.sh sanitize
ctest --test-dir build-asan --parallel "$(nproc)" --output-on-failure

echo "== fuzzing (${FUZZ_SECONDS:-20} s a target)"
scripts/build.sh fuzz
for target in build-fuzz/bin/fuzz_*; do
    name=$(basename "$target")
    corpus=$(mktemp -d)
    seeds=tests/fuzz/corpus/$name
    [ -d "$seeds" ] || { echo "$name has no seed corpus in $seeds" >&2; exit 1; }
    echo "-- $name"
    # New inputs go to the scratch folder; the seeds are only read.
    "$target" -max_total_time="${FUZZ_SECONDS:-20}" -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="$corpus/" "$corpus" "$seeds" 2>&1 | tail -n 12 \
        || { echo "$name failed; the input that failed is in $corpus" >&2; exit 1; }
    rm -rf "$corpus"
done
echo "== all tests passed"
