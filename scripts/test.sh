#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the suites, the suites again under
# AddressSanitizer + UndefinedBehaviorSanitizer, and a short bounded run of each fuzz target.
#   scripts/test.sh          all three stages
#   scripts/test.sh quick    the plain suites only
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen

scripts/install-deps.sh

echo "== tests"
scripts/build.sh default
ctest --test-dir build --parallel "$(nproc)" --output-on-failure

[ "${1:-all}" = quick ] && exit 0

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
scripts/build.sh sanitize
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp \
    ctest --test-dir build-asan --parallel "$(nproc)" --output-on-failure

echo "== fuzzing"
scripts/build.sh fuzz
for target in build-fuzz/bin/fuzz_*; do
    corpus=$(mktemp -d)
    "$target" -max_total_time="${FUZZ_SECONDS:-30}" -rss_limit_mb=4096 -print_final_stats=1 "$corpus" \
        2>&1 | tail -n 12
    rm -rf "$corpus"
done
echo "== all tests passed"
