#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) and runs each for the
# given number of seconds, one after the other, from the seed corpus in fuzz/corpus/<target>. Fails on the
# first finding; its input is kept in $BUILD_DIR/fuzz-findings/<target>/ to be added to
# tests/data/fuzz/<target>/, where the replay test keeps it fixed.
#
#   fuzz/run_fuzzers.sh SECONDS [TARGET...]
#
# New corpus entries go to $BUILD_DIR/fuzz-corpus/<target>, never into the committed seeds.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
shift || true
targets=("$@")
if ((${#targets[@]} == 0)); then
    # Every fuzz/<name>_fuzzer.cpp is a target, as fuzz/CMakeLists.txt builds them.
    for source in fuzz/*_fuzzer.cpp; do
        name=${source##*/}
        targets+=("${name%.cpp}")
    done
fi
build=${BUILD_DIR:-$PWD/build-fuzz}

if [[ ${TALLYFORGE_FUZZ_SKIP_BUILD:-0} != 1 ]]; then
    echo "== building the fuzzers in $build"
    cmake --preset fuzz -B "$build" >/dev/null
    cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"
fi

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
for target in "${targets[@]}"; do
    seeds=fuzz/corpus/${target%_fuzzer}
    corpus=$build/fuzz-corpus/${target%_fuzzer}
    findings=$build/fuzz-findings/${target%_fuzzer}
    mkdir -p "$corpus" "$findings"
    echo "== $target for ${seconds}s"
    log=$findings/last-run.log
    # A design may legitimately fill the core's 1 GiB storage budget from a few bytes (a version-1 header
    # claiming 25 million sets of no items); with the sanitizers that takes about 2 GB and half a minute, so
    # the limits leave room for it and still catch a real hang or runaway.
    if ! "$build/bin/$target" -max_total_time="$seconds" -max_len=8192 -timeout=120 -rss_limit_mb=3072 \
        -dict=fuzz/tallyforge.dict -artifact_prefix="$findings/" -print_final_stats=1 \
        "$corpus" "$seeds" >"$log" 2>&1; then
        tail -n 60 "$log"
        echo "$target found a problem; its input is in $findings" >&2
        exit 1
    fi
    grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$log" || tail -n 5 "$log"
done
echo "== fuzzers found nothing"
