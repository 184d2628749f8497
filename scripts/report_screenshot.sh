#!/usr/bin/env bash
# Takes the README's picture of the HTML scores report: builds build/bin/tallyforge-cli if needed, writes
# the report of the bwsTools study in tests/data/peer/ and renders it with headless Chromium (Debian's
# chromium) into docs/images/scores-report.png. Run by hand; nothing in the build or the tests needs it.
#
#   bash scripts/report_screenshot.sh [PROGRAM]     # PROGRAM defaults to build/bin/tallyforge-cli
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh run chromium

program=${1:-build/bin/tallyforge-cli}
if [[ ! -x $program ]]; then
    cmake --preset dev
    cmake --build --preset dev --target tallyforge-cli -j"$(nproc)"
    program=build/bin/tallyforge-cli
fi
program=$(realpath "$program")
images=$PWD/docs/images
mkdir -p "$images"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
study=tests/data/peer/bwstools-vdata
# Relative names, so that the page shows them as a user would type them.
"$program" scores --design "$study/design.csv" --respondents "$study/answers_positions.csv" --format html \
    --output "$work/report.html"

# A fresh profile, no network and no background services: the page needs nothing from elsewhere.
chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --user-data-dir="$work/profile" --hide-scrollbars \
    --window-size=1000,1500 --screenshot="$images/scores-report.png" "file://$work/report.html" 2>/dev/null
echo "wrote $images/scores-report.png"
