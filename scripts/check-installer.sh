#!/usr/bin/env bash
# Drives the real installer window (`Velthar --install` over the stand-in core) under a virtual X
# display, the way a user does, and checks what comes of it:
#   1. a folder that already holds something, picked with "Change Path": the warning line shows,
#      "Accept and Install" asks first, "Continue" installs, install.json holds the options and
#      the folder as given (characters a shell would act on stay data), and the window closes;
#   2. a failing installation (QUORVANE_INSTALL_FAILS): the error shows, nothing is recorded, and
#      the page reacts again;
#   3. paths that cannot take an installation (no such drive, a character no folder name may
#      hold, a folder that cannot be listed): the error line and the error dialog, nothing
#      installed.
# Screenshots of each step are kept in the output folder to be looked at.
#   scripts/check-installer.sh [output folder]
# Build first (scripts/build.sh program). CHECK_DISPLAY picks the X display (else the first free
# one from :90). Needs Xvfb, xdotool and ImageMagick; as root also capsh (to meet a folder that
# cannot be listed as any user does).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
velthar=$root/build/bin/Velthar
[ -x "$velthar" ] || { echo "build first: $velthar is missing" >&2; exit 2; }

out=${1:-$(mktemp -d /tmp/velthar-installer-check.XXXXXX)}
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
chmod 700 "$work"

display=${CHECK_DISPLAY:-}
if [ -z "$display" ]; then
    for n in $(seq 90 189); do
        if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=:$n; break; fi
    done
fi
export DISPLAY=$display

app=
xvfb=
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    chmod -R u+rwx "$work" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; echo "screenshots and logs: $out" >&2; exit 1; }
pass() { echo "ok: $*"; }

Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
xdotool getdisplaygeometry >/dev/null 2>&1 || fail "no X display $display"

# Where the installer's controls sit in its 800 × 600 window (the window is centred).
readonly changePath="703 115" accept="512 560" cancel="374 560" closeBox="785 12"
readonly desktopRow="108 192" warningLine="620x24+140+132"
readonly warningColour='#E65C00' errorColour='#B00020'
wx=0
wy=0
run=0
data=
log=

# Starts the installer with the given environment (and a command before it, after "--").
start() {
    run=$((run + 1))
    data=$work/data$run
    mkdir -m 700 -p "$data" "$work/run$run"
    log=$out/run$run.log
    local vars=() prefix=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do vars+=("$1"); shift; done
    [ "${1:-}" = "--" ] && shift
    prefix=("$@")
    env XDG_RUNTIME_DIR="$work/run$run" QUORVANE_DATA_DIR="$data" QT_QPA_PLATFORM=xcb \
        QT_LOGGING_RULES="velthar.app.debug=true" "${vars[@]}" \
        "${prefix[@]}" "$velthar" --install >"$log" 2>&1 &
    app=$!
    local window=
    for _ in $(seq 100); do
        for w in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
            eval "$(xdotool getwindowgeometry --shell "$w")"
            if [ "$WIDTH" = 800 ] && [ "$HEIGHT" = 600 ] && [ "$X" != 0 ]; then
                window=$w wx=$X wy=$Y
            fi
        done
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || fail "run $run: no 800 × 600 installer window (log: $log)"
    sleep 1 # the window's first paint and the folder's check
}

click() { xdotool mousemove --sync $((wx + $1)) $((wy + $2)) click 1; sleep 0.6; }
shot() { import -window root "$out/$1.png"; }
# Pixels of `colour` in the warning line's place, in the last screenshot named $1.
lineColourPixels() {
    local x=${warningLine#*+} geometry=${warningLine%%+*}
    local y=${x#*+}
    x=${x%%+*}
    convert "$out/$1.png" -crop "$geometry+$((wx + x))+$((wy + y))" +repage -fuzz 20% \
        -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:int(mean*w*h+0.5)]' info:
}
waitForLog() {
    for _ in $(seq 50); do grep -qF -- "$1" "$log" && return 0; sleep 0.1; done
    fail "run $run: the log never said \"$1\" (log: $log)"
}
# The installation the stand-in recorded: its options and its folder, one per line.
recorded() {
    [ -f "$data/install.json" ] || return 0
    python3 -c 'import json,sys; r=json.load(open(sys.argv[1])); print(r["options"]); print(r["path"])' \
        "$data/install.json"
}
# Closes the window with the control at that place and checks that the program ended well.
closeWith() {
    click "$@"
    local code=0
    for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$app" 2>/dev/null && fail "run $run: the program did not end"
    wait "$app" || code=$?
    app=
    [ "$code" = 0 ] || fail "run $run: the program ended with $code"
}

# 1. A folder that holds something: warning, question, "Continue", recorded as given.
picked="$work/apps \$(touch pwned) 'x' & y"
mkdir -p "$picked/Velthar"
touch "$picked/Velthar/app.exe"
start QUORVANE_INSTALL_PATH="$work/fresh/Velthar"
shot 1-ready
[ "$(lineColourPixels 1-ready "$warningColour")" -lt 20 ] || fail "a warning for a folder that is not there"
click $changePath
sleep 1
xdotool type --delay 15 "$picked"
xdotool key Return
sleep 1.5
shot 2-warning-line
[ "$(lineColourPixels 2-warning-line "$warningColour")" -gt 100 ] || fail "no warning line under a full folder"
pass "a picked folder that is not empty shows the warning line"
click $accept
shot 3-warning-dialog
[ -z "$(recorded)" ] || fail "installed before the user confirmed"
xdotool key Tab Tab space # Cancel, Continue
for _ in $(seq 50); do [ -n "$(recorded)" ] && break; sleep 0.1; done
expected=$(printf '%s\n%s' " startmenu desktopicon" "$picked/Velthar")
[ "$(recorded)" = "$expected" ] || fail "install.json holds \"$(recorded)\", not \"$expected\""
[ ! -e "$work/pwned" ] && [ ! -e "$root/pwned" ] || fail "the folder's name ran as a command"
pass "\"Continue\" installs: install.json holds the options and the folder as given"
sleep 0.5
shot 4-installing
closeWith $closeBox
pass "the window's close box ends the installer while it installs"

# 2. A failing installation: the core's text, nothing recorded, the page reacts again.
start QUORVANE_INSTALL_PATH="$work/fresh/Velthar" \
    QUORVANE_INSTALL_FAILS="Access is denied: the folder is in use by another program"
click $accept
waitForLog "The installation failed: Access is denied"
shot 5-installation-failed
[ -z "$(recorded)" ] || fail "a failed installation was recorded"
xdotool key Return # "OK"
sleep 0.5
click $desktopRow
shot 6-usable-again
click $accept
for _ in $(seq 50); do
    [ "$(grep -c 'The installation failed' "$log")" -ge 2 ] && break
    sleep 0.1
done
[ "$(grep -c 'The installation failed' "$log")" = 2 ] || fail "the page did not react after the failure"
xdotool key Return
sleep 0.5
closeWith $cancel
pass "a failed installation shows the error and leaves the page usable"

# 3. Paths that cannot take an installation: the error, nothing installed.
locked=$work/locked/Velthar
mkdir -p "$locked"
touch "$locked/app.exe"
chmod 000 "$locked"
asAnyUser=()
[ "$(id -u)" = 0 ] && asAnyUser=(capsh --drop=cap_dac_override,cap_dac_read_search --
    -c 'exec "$0" "$@"')
cases=("Q:\\Programs\\Velthar" "$work/odd|name/Velthar" "$locked")
for i in "${!cases[@]}"; do
    path=${cases[$i]}
    if [ "$path" = "$locked" ]; then
        start QUORVANE_INSTALL_PATH="$path" -- "${asAnyUser[@]}"
    else
        start QUORVANE_INSTALL_PATH="$path"
    fi
    shot "7-bad-path-$i-line"
    [ "$(lineColourPixels "7-bad-path-$i-line" "$errorColour")" -gt 50 ] || fail "no error line for $path"
    click $accept
    waitForLog "Failed to inspect installation directory:"
    shot "7-bad-path-$i-dialog"
    xdotool key Return
    sleep 0.5
    [ -z "$(recorded)" ] || fail "installed into $path"
    closeWith $cancel
    pass "\"$path\" shows the error and installs nothing"
done

echo "installer check passed; screenshots: $out"
