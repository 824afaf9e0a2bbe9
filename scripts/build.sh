#!/usr/bin/env bash
# Configures and builds one flavour of the project into its own folder. Warnings are errors.
#   scripts/build.sh             build/        the program, tests and benchmarks (gcc)
#   scripts/build.sh program     build/        only the program and its core
#   scripts/build.sh sanitize    build-asan/   tests and fuzz targets under AddressSanitizer and
#                                              UBSan (clang; one build serves both)
#   scripts/build.sh fuzz        build-asan/   only the fuzz targets of that build
#   scripts/build.sh windows     build-win/    Velthar.exe and a stub libquorvane.dll with the
#                                              core's start exports, cross-built with mingw-w64
#                                              (no Qt, no application: see runner/win)
# The plain build is optimised lightly and carries line tables only: it is what the tests and a
# quick start need. For figures take a Release build (see the README's benchmarks).
# VELTHAR_JOBS caps the parallel compile jobs (all cores when unset).
set -euo pipefail
cd "$(dirname "$0")/.."

flavour=${1:-default}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

plain=(-DCMAKE_BUILD_TYPE=RelWithDebInfo
       "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")
instrumented=(-DCMAKE_BUILD_TYPE=Debug -DVELTHAR_SANITIZE=ON -DVELTHAR_FUZZ=ON -DVELTHAR_BUILD_BENCH=OFF
       -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
       "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -gline-tables-only" "-DCMAKE_C_FLAGS_DEBUG=-O1 -gline-tables-only")

case "$flavour" in
    default)  dir=build;      target=(all);                args=("${plain[@]}") ;;
    program)  dir=build;      target=(Velthar quorvane);   args=("${plain[@]}") ;;
    sanitize) dir=build-asan; target=(all);                args=("${instrumented[@]}") ;;
    fuzz)     dir=build-asan; target=(fuzz_targets);       args=("${instrumented[@]}") ;;
    windows)  dir=build-win;  target=(all)
              args=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release) ;;
    *)
        echo "usage: $0 [default|program|sanitize|fuzz|windows]" >&2; exit 2 ;;
esac

cmake -S . -B "$dir" -G Ninja "${launcher[@]}" -DVELTHAR_WERROR=ON "${args[@]}" >/dev/null
cmake --build "$dir" --parallel "${VELTHAR_JOBS:-$(nproc)}" --target "${target[@]}"
