#!/usr/bin/env bash
# Installs, with apt-get, whatever Debian 12 packages a profile needs and are missing, and those named after it
# (the screenshot scripts' tools).
#
#   bash scripts/install-deps.sh [PROFILE] [PACKAGE...]
#
#   run      building and starting the programs (scripts/run.sh)
#   windows  the Windows cross build, its tests under Wine and its installer (the windows-cross preset)
#   test     every test of scripts/test.sh: run's and windows' packages, GoogleTest, the fuzzers, the format check
#   bench    the benchmarks and the command line they time (the bench preset, bench/run_benchmark.py)
#   all      all of these, also without a profile
set -euo pipefail

build=(
    g++ make cmake pkg-config            # the build
    libcli11-dev                         # the command line's option parser
)
desktop=(
    qt6-base-dev fonts-dejavu-core       # the desktop program and the font its dialogs are laid out in
)
windows=(
    g++-mingw-w64-x86-64-posix           # the Windows cross build (mingw-w64, posix threads)
    googletest                           # GoogleTest's sources, compiled for Windows
    wine64 wine                          # the Windows tests, run under Wine
    xvfb                                 # the virtual X screen of the Windows dialog tests
    nsis                                 # the Windows installer (makensis)
    fonts-crosextra-carlito              # the dialogs' font under Wine (cmake/wine_dialog_font.reg)
)
test=(
    libgtest-dev libgmock-dev            # the tests
    clang libclang-rt-14-dev             # the fuzzers (libFuzzer with the sanitizers)
    clang-format                         # the format check
)
bench=(
    libbenchmark-dev python3 time        # the benchmarks
)

profile=all
case ${1:-} in
    run | windows | test | bench | all)
        profile=$1
        shift
        ;;
esac
case $profile in
    run) packages=("${build[@]}" "${desktop[@]}") ;;
    windows) packages=("${build[@]}" "${windows[@]}") ;;
    test) packages=("${build[@]}" "${desktop[@]}" "${windows[@]}" "${test[@]}") ;;
    bench) packages=("${build[@]}" "${bench[@]}") ;;
    all) packages=("${build[@]}" "${desktop[@]}" "${windows[@]}" "${test[@]}" "${bench[@]}") ;;
esac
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
