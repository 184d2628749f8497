#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test three times: a normal build, a build with
# AddressSanitizer and UndefinedBehaviorSanitizer, and a 64-bit Windows build (mingw-w64) run under Wine,
# whose installer is built and installed and uninstalled there.
# Fails on any test failure or sanitizer report, or when the Windows program's task files differ from the
# Linux program's.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh test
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

echo "== Windows cross build (mingw-w64), tests under Wine"
windows_start=$SECONDS
# Wine keeps its prefix in the build folder (made at configure time); the dialog tests' virtual X screen is
# started by the tests themselves (cmake/wine_run.sh). HOME must be set.
export HOME=${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}
stop_wine() {  # the Wine server of the comparison below, and the screen should a test have left it
    sh scripts/virtual_screen.sh stop build-windows/xvfb build-windows/wine-prefix
}
trap 'rm -f "$summary"; stop_wine' EXIT
cmake --preset windows-cross
cmake --build --preset windows-cross -j"$jobs"
cmake --build --preset windows-cross --target installer
# Wine now and then fails to start a test program at all (one run in a few hundred, with no output from the
# test): a failed test is run once more, and shows its output, so a real fault still fails both times.
ctest --preset windows-cross -j"$jobs" --output-on-failure --repeat until-pass:2 | tee -a "$summary"
bash scripts/compare-windows-examples.sh build/bin/tallyforge-cli build-windows/bin/tallyforge-cli.exe \
    build-windows/wine-prefix
cpack --preset windows-cross
stop_wine
echo "== Windows stage: $((SECONDS - windows_start)) s"

if [[ -f fuzz/run_fuzzers.sh ]]; then
    echo "== fuzz smoke run"
    bash fuzz/run_fuzzers.sh "${TALLYFORGE_FUZZ_SECONDS:-30}"
fi
# One closing line for both test runs: every test that ran passed (a failure has stopped the script above).
total=$(awk '/tests failed out of/ {n += $NF} END {print n + 0}' "$summary")
skipped=$(grep -cE '^\s+[0-9]+ - .*\(Skipped\)' "$summary" || true)
echo "tests: $((total - skipped)) passed, 0 failed, $skipped skipped"
