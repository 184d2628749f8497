#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a normal build and a build with
# AddressSanitizer and UndefinedBehaviorSanitizer. Fails on any test failure or sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=$(nproc)

echo "== format check"
git ls-files -- '*.cpp' '*.h' | xargs -r clang-format --dry-run -Werror

# The builds are the presets of CMakePresets.json, both with warnings as errors; the asan test preset sets the
# sanitizer options (ASAN_OPTIONS, UBSAN_OPTIONS, LSAN_OPTIONS with tests/lsan.supp).
echo "== normal build"
cmake --preset dev
cmake --build --preset dev -j"$jobs"
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
ctest --preset dev -j"$jobs" | tee -a "$summary"

echo "== sanitizer build (ASan + UBSan)"
cmake --preset asan
cmake --build --preset asan -j"$jobs"
ctest --preset asan -j"$jobs" | tee -a "$summary"

if [[ -f fuzz/run_fuzzers.sh ]]; then
    echo "== fuzz smoke run"
    bash fuzz/run_fuzzers.sh "${TALLYFORGE_FUZZ_SECONDS:-30}"
fi
# One closing line for both test runs: every test that ran passed (a failure has stopped the script above).
total=$(awk '/tests failed out of/ {n += $NF} END {print n + 0}' "$summary")
skipped=$(grep -cE '^\s+[0-9]+ - .*\(Skipped\)' "$summary" || true)
echo "tests: $((total - skipped)) passed, 0 failed, $skipped skipped"
