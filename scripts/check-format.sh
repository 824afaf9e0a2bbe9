#!/usr/bin/env bash
# Fails when a project source file differs from what the project's .clang-format makes of it.
# Generated code lives in the build folders and is not checked.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.h' '*.cpp' | grep -v '^tests/fuzz/corpus/')
clang-format --dry-run --Werror "${files[@]}"
echo "check-format: ${#files[@]} files are formatted"
