#!/usr/bin/env bash
# Takes the README's pictures of the HTML scores report of the example study in examples/, rendered with
# headless Chromium (Debian's chromium), into docs/images/:
#
#   scores-report.png           the report as it is, with the item labels of examples/labels.csv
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

[[ -d build ]] || cmake --preset dev
cmake --build --preset dev --target tallyforge-cli -j2 >/dev/null
program=$(realpath "${1:-build/bin/tallyforge-cli}")
images=$PWD/docs/images
mkdir -p "$images"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Relative names, so that the pages show them as a user would type them.
design=examples/design_v2.csv
answers=examples/answers_positions.csv
"$program" scores --design "$design" --respondents "$answers" --labels examples/labels.csv --format html \
    --output "$work/report.html"
"$program" scores --design "$design" --respondents examples/answers_items.csv --format html \
    --output "$work/coding.html" 2>/dev/null # its warnings are on the page

"$program" scores --design "$design" --respondents "$answers" --labels examples/labels.csv \
    --segments examples/segments.csv --robust \
    --title "Best–worst scores by age" --format html --output "$work/segments.html"

# A fresh profile, no network and no background services: the page needs nothing from elsewhere. The window's
# height frames the top of each page: the banner, the chart and the table.
shoot() {
    chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking \
        --disable-component-update --disable-sync --user-data-dir="$work/profile" --hide-scrollbars \
        --window-size="1100,$3" --screenshot="$images/$2" "file://$work/$1" 2>/dev/null
    echo "wrote $images/$2"
}
shoot report.html scores-report.png 1130
shoot segments.html scores-report-segments.png 880
shoot coding.html scores-report-coding.png 1000
