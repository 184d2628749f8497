#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a normal build and a build with
# AddressSanitizer and UndefinedBehaviorSanitizer. Fails on any test failure or sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=$(nproc)

echo "== format check"
git ls-files -- '*.cpp' '*.h' | xargs -r clang-format --dry-run -Werror

echo "== normal build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== sanitizer build (ASan + UBSan)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTALLYFORGE_SANITIZE=ON -DTALLYFORGE_BUILD_BENCH=OFF
cmake --build build-asan -j"$jobs"
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
ctest --test-dir build-asan --output-on-failure -j"$jobs"

if [[ -f fuzz/run_fuzzers.sh ]]; then
    echo "== fuzz smoke run"
    bash fuzz/run_fuzzers.sh "${TALLYFORGE_FUZZ_SECONDS:-30}"
fi
echo "== all tests passed"
