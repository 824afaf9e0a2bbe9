#!/usr/bin/env bash
# Installs what is missing, checks formatting, builds, and runs every test: the suites, the
# end-to-end scenarios (the real program under Xvfb), the suites again under AddressSanitizer + UndefinedBehaviorSanitizer, and a short bounded run of
# each fuzz target (FUZZ_SECONDS, 20 by default) from its seed corpus. The sanitizer suites and
# the fuzz targets come from one instrumented build. Each stage reports how long it took.
# The Windows program is cross-built too (it runs no tests here: scripts/wine-check.sh, by hand,
# starts it under wine).
#   scripts/test.sh          every stage
#   scripts/test.sh quick    the plain suites and the scenarios only
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
jobs=${VELTHAR_JOBS:-$(nproc)}

started=$SECONDS
stage_started=$SECONDS
stage() {
    [ -n "${stage_name:-}" ] && echo "== ${stage_name}: $((SECONDS - stage_started)) s"
    stage_name=$1
    stage_started=$SECONDS
    [ -n "$stage_name" ] && echo "== $stage_name"
    return 0
}
trap 'stage ""; echo "== total: $((SECONDS - started)) s"' EXIT

stage "installing what is missing"
scripts/install-deps.sh

stage "formatting"
scripts/check-format.sh

stage "plain build"
scripts/build.sh default
stage "plain suites"
ctest --test-dir build --parallel "$jobs" --output-on-failure --label-exclude scenarios
stage "end-to-end scenarios (the program under Xvfb)"
ctest --test-dir build --parallel "$jobs" --output-on-failure --label-regex scenarios

[ "${1:-all}" = quick ] && exit 0

stage "Windows program (mingw-w64 cross-build)"
scripts/build.sh windows

stage "instrumented build (AddressSanitizer, UBSan, fuzzing)"
scripts/build.sh sanitize
stage "suites under AddressSanitizer and UndefinedBehaviorSanitizer"
# Every sanitizer stops at its first report, so any report fails the run.
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=halt_on_error=1:suppressions=$PWD/tests/lsan.supp
ctest --test-dir build-asan --parallel "$jobs" --output-on-failure

stage "fuzzing (${FUZZ_SECONDS:-20} s a target, $jobs at a time)"
scripts/run-fuzzers.sh build-asan/bin "$jobs"
stage ""
echo "== all tests passed"
