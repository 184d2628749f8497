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
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
ctest --test-dir build --output-on-failure -j"$jobs" | tee -a "$summary"

echo "== sanitizer build (ASan + UBSan)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTALLYFORGE_SANITIZE=ON -DTALLYFORGE_BUILD_BENCH=OFF
cmake --build build-asan -j"$jobs"
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
ctest --test-dir build-asan --output-on-failure -j"$jobs" | tee -a "$summary"

if [[ -f fuzz/run_fuzzers.sh ]]; then
    echo "== fuzz smoke run"
    bash fuzz/run_fuzzers.sh "${TALLYFORGE_FUZZ_SECONDS:-30}"
fi
# One closing line for both test runs: every test that ran passed (a failure has stopped the script above).
total=$(awk '/tests failed out of/ {n += $NF} END {print n + 0}' "$summary")
skipped=$(grep -cE '^\s+[0-9]+ - .*\(Skipped\)' "$summary" || true)
echo "tests: $((total - skipped)) passed, 0 failed, $skipped skipped"
