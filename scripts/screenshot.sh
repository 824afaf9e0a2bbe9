#!/usr/bin/env bash
# Starts Velthar under a virtual X display and saves a screenshot of the whole screen.
#   scripts/screenshot.sh [output.png] [-- Velthar arguments…]
# Build first (scripts/build.sh). SCREENSHOT_DELAY sets the seconds to wait (default 4).
set -euo pipefail
cd "$(dirname "$0")/.."

output=${1:-velthar.png}
[ $# -gt 0 ] && shift
[ "${1:-}" = "--" ] && shift

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export QUORVANE_DATA_DIR=${QUORVANE_DATA_DIR:-$data}
# A runtime folder of its own, so this start never hands itself over to a Velthar already running.
mkdir -m 700 "$data/run"
export XDG_RUNTIME_DIR="$data/run"
export VELTHAR_ARGS="$*"
export SCREENSHOT_OUTPUT=$output
export SCREENSHOT_DELAY=${SCREENSHOT_DELAY:-4}

xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
    build/bin/Velthar $VELTHAR_ARGS > "${SCREENSHOT_OUTPUT%.png}.log" 2>&1 &
    app=$!
    sleep "$SCREENSHOT_DELAY"
    import -window root "$SCREENSHOT_OUTPUT"
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
'
echo "saved $output (log: ${output%.png}.log)"
