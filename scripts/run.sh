#!/usr/bin/env bash
# Installs what is missing, builds, and starts Velthar with the stand-in core.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh program
exec build/bin/Velthar "$@"
