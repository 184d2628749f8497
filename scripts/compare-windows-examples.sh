#!/usr/bin/env bash
# Converts every combination of the example study's files with the Linux build and, under Wine, with the
# Windows build, and fails unless both write byte-identical task files with the same exit status.
# Usage: scripts/compare-windows-examples.sh LINUX_CLI WINDOWS_CLI_EXE WINE_PREFIX
set -euo pipefail
linux_cli=$(realpath "$1")
windows_cli=$(realpath "$2")
export WINEPREFIX=$(realpath "$3") WINEDEBUG=-all
cd "$(dirname "$0")/.."
wine=$(sh scripts/virtual_screen.sh wine)

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
compared=0
for design in examples/design_v1.txt examples/design_v2.csv; do
    for answers in examples/answers_positions.csv examples/answers_items.csv; do
        options=()
        [[ $answers == *items* ]] && options=(--item-numbers)
        for answer_type in best-and-worst best-only; do
            [[ $answer_type == best-only ]] && options+=(--best-only)
            name=$(basename "$design")-$(basename "$answers")-$answer_type
            linux_status=0
            "$linux_cli" --design "$design" --respondents "$answers" --output "$out/$name.linux.vek" "${options[@]}" \
                >/dev/null 2>&1 || linux_status=$?
            windows_status=0
            "$wine" "$windows_cli" --design "$design" --respondents "$answers" --output "$out/$name.windows.vek" \
                "${options[@]}" >/dev/null 2>&1 || windows_status=$?
            if [[ $linux_status != "$windows_status" ]]; then
                echo "$name: exit status $linux_status on Linux, $windows_status on Windows" >&2
                exit 1
            fi
            if [[ -e $out/$name.linux.vek || -e $out/$name.windows.vek ]]; then
                cmp "$out/$name.linux.vek" "$out/$name.windows.vek"
            fi
            compared=$((compared + 1))
        done
    done
done
echo "examples: $compared combinations, identical task files and exit statuses on Linux and Windows"
