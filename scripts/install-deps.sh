#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Velthar needs.
# Safe to run again: apt-get only installs what is missing.
set -euo pipefail

packages=(
    # toolchain
    build-essential cmake ninja-build ccache pkg-config git
    clang libclang-rt-14-dev clang-format
    # the Windows program, cross-built (runner/win)
    g++-mingw-w64-x86-64-posix
    # UI engine and libraries
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
    nlohmann-json3-dev libvterm-dev
    # compressed answers of the account server
    zlib1g-dev
    # the stand-in core: HTTP requests made through it, and digests of cached tokens
    libcurl4-openssl-dev libssl-dev
    # code generation
    python3
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev
    # running headless, driving the windows and taking screenshots
    xvfb xauth imagemagick xdotool x11-utils openbox fonts-dejavu-core
    # the terminal emulator's real check: a VT100 test program run on a pseudo-terminal
    vttest
    # full-screen programs the terminal scenarios run in the demo peer's shell
    vim-tiny procps less
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: everything is installed"
    exit 0
fi

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
