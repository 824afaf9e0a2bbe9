#!/usr/bin/env bash
# Optional, by hand, never in CI: starts the cross-built Velthar.exe under wine and checks its
# start-up texts and exit codes with the stub libquorvane.dll, and the service-control
# command's argument errors. With a path argument it also saves a screenshot of the window.
#   scripts/wine-check.sh [shot.png]
# Needs Debian's wine64 (apt-get install wine64: about 100 MB to fetch, 670 MB installed) and,
# for the window, xvfb, xdotool and imagemagick. Wine's service manager proves nothing about
# Windows', so no service is created here.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || { echo "wine-check: install wine64 first (apt-get install wine64)" >&2; exit 2; }
[ -f build-win/bin/Velthar.exe ] || scripts/build.sh windows

work=$(mktemp -d)
trap 'WINEPREFIX=$work/prefix /usr/lib/wine/wineserver64 -k 2>/dev/null || true; rm -rf "$work"' EXIT
export WINEPREFIX=$work/prefix WINEDEBUG=-all
mkdir -p "$work/alone" && cp build-win/bin/Velthar.exe "$work/alone/"

failures=0
# expect <code> <text or ""> <program> <arguments>...: runs it and compares.
expect() {
    local code=$1 text=$2 program=$3
    shift 3
    local output actual=0
    output=$("$wine" "$program" "$@" 2>&1) || actual=$?
    if [ "$actual" -ne "$code" ] || { [ -n "$text" ] && ! grep -qF -- "$text" <<<"$output"; }; then
        echo "FAIL: Velthar.exe $* gave $actual (wanted $code${text:+ and \"$text\"}): $output"
        failures=$((failures + 1))
    else
        echo "ok:   Velthar.exe $* -> $actual${text:+ \"$text\"}"
    fi
}

"$wine" wineboot -i >/dev/null 2>&1 || true
program=build-win/bin/Velthar.exe
expect 160 "Quorvane service control failed with Windows error 160" "$program" --service-control
expect 160 "Windows error 160" "$program" --service-control Remove Velthar
expect 160 "Windows error 160" "$program" --service-control create-service Velthar 'C:\x.exe' extra
expect 87 "Windows error 87" "$program" --service-control create-service "" 'C:\x.exe'
expect 87 "Windows error 87" "$program" --service-control create-service Velthar 'Velthar.exe'
expect 2 "Windows error 2" "$program" --service-control create-service Velthar 'C:\gone\Velthar.exe'
expect 1 "Failed to load libquorvane.dll." "$work/alone/Velthar.exe" --connect 123
QUORVANE_MAIN_ARGS=null expect 0 "" "$program" --service
export QUORVANE_MAIN_ARGS=null

if [ -n "${1:-}" ]; then
    # The window: the plain engine shows it with the entry-point arguments.
    unset QUORVANE_MAIN_ARGS
    shot=$(realpath -m "$1")
    window_log=$(QUORVANE_MAIN_ARGS=$'--from-core\n' QUORVANE_APP_NAME="Velthar" \
        xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
            "$0" "$1" --connect 123456789 &
            for _ in $(seq 60); do
                xdotool search --name "^Velthar$" >/dev/null 2>&1 && break
                sleep 0.5
            done
            sleep 2
            # A second start hands its command line to the running window and ends with 1.
            "$0" "$1" --connect 987654321; echo "second start: exit $?"
            "$0" "$1"; echo "bare start: exit $?"
            sleep 1
            import -window root "$2"
            kill %1' "$wine" "$program" "$shot" 2>&1)
    for start in "second start: exit 1" "bare start: exit 1"; do
        if grep -qF "$start" <<<"$window_log"; then
            echo "ok:   $start"
        else
            echo "FAIL: wanted \"$start\": $window_log"
            failures=$((failures + 1))
        fi
    done
    echo "window: $shot"
fi

echo "== wine-check: $failures failed, $((SECONDS - started)) s"
[ "$failures" -eq 0 ]
