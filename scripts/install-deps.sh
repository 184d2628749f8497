#!/usr/bin/env bash
# Installs, with apt-get, whatever Debian 12 packages the build, the tests and the program need and are missing,
# and those named as arguments (the screenshot scripts' tools).
set -euo pipefail

packages=(
    g++ make cmake pkg-config            # the build
    libcli11-dev                         # the command line's option parser
    libgtest-dev libgmock-dev            # the tests
    libbenchmark-dev python3 time        # the benchmarks
    qt6-base-dev fonts-dejavu-core       # the desktop program and the font its dialogs are laid out in
    clang libclang-rt-14-dev             # the fuzzers (libFuzzer with the sanitizers)
    clang-format                         # the format check
    g++-mingw-w64-x86-64-posix           # the Windows cross build (mingw-w64, posix threads)
    googletest                           # GoogleTest's sources, compiled for Windows
    wine64 wine                          # the Windows tests, run under Wine
    xvfb                                 # the virtual X screen of the Windows dialog tests
    nsis                                 # the Windows installer (makensis)
)
packages+=("$@")

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    if [[ $(id -u) -ne 0 ]]; then
        sudo=sudo
    else
        sudo=
    fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
