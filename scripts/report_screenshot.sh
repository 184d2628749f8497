#!/usr/bin/env bash
# Takes the README's pictures of the HTML scores report of the example study in examples/, rendered with
# headless Chromium (Debian's chromium), into docs/images/:
#
#   scores-report.png           the report as it is
#   scores-report-segments.png  the respondents split as examples/segments.csv says, a bar per segment
#   scores-report-coding.png    the item-number answers read as positions: the check's hint leads the page
#
# Builds what it needs in build/ (the dev preset). Run by hand; nothing in the build or the tests
# needs it.
#
#   bash scripts/report_screenshot.sh [PROGRAM]     # PROGRAM defaults to build/bin/tallyforge-cli
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh run chromium

# Until the scores command reads a segment file, a small program of the tests writes the segments' page; the
# build brings both up to date.
[[ -d build ]] || cmake --preset dev
cmake --build --preset dev --target tallyforge-cli scores_segments_page -j2 >/dev/null
program=$(realpath "${1:-build/bin/tallyforge-cli}")
segments_page=build/bin/scores_segments_page
images=$PWD/docs/images
mkdir -p "$images"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Relative names, so that the pages show them as a user would type them.
design=examples/design_v2.csv
answers=examples/answers_positions.csv
"$program" scores --design "$design" --respondents "$answers" --format html --output "$work/report.html"
"$program" scores --design "$design" --respondents examples/answers_items.csv --format html \
    --output "$work/coding.html" 2>/dev/null # its warnings are on the page

# The answers of each segment in a file of their own, in the order the segment file names the segments.
segment_args=()
while IFS= read -r segment; do
    file="$work/segment-${#segment_args[@]}.csv"
    awk -F, -v segment="$segment" 'NR == FNR { if (FNR > 1 && $2 == segment) keep[$1] = 1; next } ($1 in keep)' \
        examples/segments.csv "$answers" >"$file"
    segment_args+=("$segment" "$file")
done < <(awk -F, 'NR > 1 && !seen[$2]++ { print $2 }' examples/segments.csv)
"$segments_page" "$design" "$answers" "Best–worst scores by age" "${segment_args[@]}" >"$work/segments.html"

# A fresh profile, no network and no background services: the page needs nothing from elsewhere. The window's
# height frames the top of each page: the banner, the chart and the table.
shoot() {
    chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking \
        --disable-component-update --disable-sync --user-data-dir="$work/profile" --hide-scrollbars \
        --window-size="1000,$3" --screenshot="$images/$2" "file://$work/$1" 2>/dev/null
    echo "wrote $images/$2"
}
shoot report.html scores-report.png 1130
shoot segments.html scores-report-segments.png 880
shoot coding.html scores-report-coding.png 1000
