#!/usr/bin/env bash
# Configures and builds one flavour of the project into its own folder. Warnings are errors.
#   scripts/build.sh             build/        the program, tests and benchmarks (gcc)
#   scripts/build.sh program     build/        only the program and its core
#   scripts/build.sh sanitize    build-asan/   tests under AddressSanitizer + UBSan
#   scripts/build.sh fuzz        build-fuzz/   the libFuzzer targets (clang)
# VELTHAR_JOBS caps the parallel compile jobs (all cores when unset).
set -euo pipefail
cd "$(dirname "$0")/.."

flavour=${1:-default}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

case "$flavour" in
    default)
        dir=build
        target=(all)
        args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
    program)
        dir=build
        target=(Velthar quorvane)
        args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
    sanitize)
        dir=build-asan
        target=(all)
        args=(-DCMAKE_BUILD_TYPE=Debug -DVELTHAR_SANITIZE=ON -DVELTHAR_BUILD_BENCH=OFF) ;;
    fuzz)
        dir=build-fuzz
        target=(fuzz_targets)
        args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTHAR_FUZZ=ON -DVELTHAR_BUILD_BENCH=OFF
              -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
    *)
        echo "usage: $0 [default|program|sanitize|fuzz]" >&2; exit 2 ;;
esac

cmake -S . -B "$dir" -G Ninja "${launcher[@]}" -DVELTHAR_WERROR=ON "${args[@]}" >/dev/null
cmake --build "$dir" --parallel "${VELTHAR_JOBS:-$(nproc)}" --target "${target[@]}"
