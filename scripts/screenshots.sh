#!/usr/bin/env bash
# Takes the README's pictures of the desktop program. Runs the real build/bin/tallyforge on a virtual X
# screen (Xvfb) with a window manager, works the dialogs with the keyboard as a user would (xdotool)
# and captures each window with its frame (ImageMagick): the main dialog with its paths filled in, the
# Verify Design Parameters dialog of a version-2 design, and the question after a successful conversion.
#
#   bash scripts/screenshots.sh [PROGRAM]     # PROGRAM defaults to build/bin/tallyforge
set -euo pipefail
cd "$(dirname "$0")/.."

# What the build and the pictures need: a virtual screen, a window manager, and tools to work the
# dialogs and capture them.
bash scripts/install-deps.sh run xvfb xauth x11-utils imagemagick xdotool metacity

program=${1:-build/bin/tallyforge}
if [[ ! -x $program ]]; then
    cmake --preset dev
    cmake --build --preset dev --target tallyforge -j"$(nproc)"
    program=build/bin/tallyforge
fi
program=$(realpath "$program")
images=$PWD/docs/images
mkdir -p "$images"

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    sh scripts/virtual_screen.sh stop "$work/screen"
    rm -rf "$work"
}
trap cleanup EXIT

# The example study of the repository, in a folder of its own for the task file.
mkdir "$work/examples"
cp examples/design_v2.csv examples/answers_positions.csv "$work/examples/"

DISPLAY=$(sh scripts/virtual_screen.sh start "$work/screen" -screen 0 1280x800x24 -wr)
export DISPLAY
# A window manager that draws the title bar with the buttons each window asks for (the Motif hints).
metacity --compositor=none >/dev/null 2>&1 &
pids+=($!)
sleep 1

capture() {  # window id, picture name[, pixels more to its right]: the window with its title bar, cut from the screen
    sleep 0.5  # let the window finish painting
    local info x y width height left right top bottom more=${3:-0}
    info=$(xwininfo -id "$1")
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    width=$(sed -n 's/.*Width: *//p' <<<"$info")
    height=$(sed -n 's/.*Height: *//p' <<<"$info")
    IFS=', ' read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //')
    import -window root -crop "$((width + left + right + more))x$((height + top + bottom))+$((x - left))+$((y - top))" \
        +repage "$images/$2"
    echo "wrote docs/images/$2"
}

window() {  # the id of the visible window with that exact title, once it has opened
    timeout 30 xdotool search --sync --onlyvisible --name "^$1\$" | head -n1
}

(cd "$work" && exec "$program") &
app=$!
pids+=("$app")

main=$(window 'Quillmere Software Tallyforge')
xdotool windowactivate --sync "$main"
# Focus starts on Build; Tab runs Build, Cancel, design path, Browse, respondent path, Browse, the checked
# button of each option group, output path.
xdotool key --delay 50 Tab Tab
xdotool type --delay 5 examples/design_v2.csv  # relative to the program's folder: the same pictures every time
xdotool key --delay 50 Tab Tab
xdotool type --delay 5 examples/answers_positions.csv
xdotool key --delay 50 Tab Tab Tab Tab
xdotool type --delay 5 examples/study.vek
capture "$main" main-dialog.png

xdotool key Return  # Enter presses Build; the version-2 design asks for the number of items
verify=$(window 'Verify Design Parameters')
capture "$verify" verify-design-parameters.png

xdotool key Return  # OK: the conversion goes on and asks whether to close
title=$(basename "$program")
question=$(window "${title%.*}")
capture "$question" build-succeeded.png
xdotool key Return  # Yes ends the program
wait "$app"
test -s "$work/examples/study.vek"
echo "the task file was written; the program ended"

# The commands beside Build, on the example's answers given as item numbers but read as the default
# positions: a conversion takes them without a word, the check says what is wrong. The context menu on the
# dialog's background, the check's window, and the scores report written through the Save dialog. The browser
# the program hands the report to is a stand-in that notes the page; headless Chromium draws the page as
# scripts/report_screenshot.sh does.
bash scripts/install-deps.sh run chromium
cp examples/design_v1.txt examples/answers_items.csv examples/labels.csv examples/segments.csv "$work/examples/"
mkdir "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >"%s/opened"\n' "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"

capture_with_menu() {  # window id, picture name: the window and the menu open below and right of it
    capture "$1" "$2" 240
}

(cd "$work" && PATH="$work/bin:$PATH" exec "$program") &
app=$!
pids+=("$app")
main=$(window 'Quillmere Software Tallyforge')
xdotool windowactivate --sync "$main"
xdotool key --delay 50 Tab Tab
xdotool type --delay 5 examples/design_v1.txt
xdotool key --delay 50 Tab Tab
xdotool type --delay 5 examples/answers_items.csv
xdotool key --delay 50 Tab Tab Tab Tab  # past Browse and the checked option of each pair
xdotool type --delay 5 examples/study.vek
xdotool key --delay 50 Tab  # to the output's Browse: the menu's point is free of the edit boxes' own menus
# A right-click on the dialog's background, below the Build and Cancel buttons.
xdotool mousemove --window "$main" 495 150 click 3
capture_with_menu "$main" context-menu.png
xdotool key Escape

xdotool key ctrl+t  # Check Study
check=$(window 'Check Study')
capture "$check" check-window.png
xdotool key Escape

xdotool key ctrl+e  # Analysis Options: the example's labels and segments, and a title, for the report
options=$(window 'Analysis Options')
xdotool type --delay 5 examples/labels.csv
xdotool key --delay 50 Tab Tab  # past its Browse
xdotool type --delay 5 examples/segments.csv
xdotool key --delay 50 Tab Tab Tab Tab  # past the weights to the title
xdotool type --delay 5 'Delivery options, spring wave'
capture "$options" analysis-options.png
xdotool key Return
sleep 0.5

xdotool key ctrl+r  # Scores Report: the Save dialog starts at examples/study-scores.html
save=$(window 'Save As')
xdotool windowactivate --sync "$save"
xdotool key Return
for _ in $(seq 50); do
    [[ -s $work/opened ]] && break
    sleep 0.2
done
report=$(cat "$work/opened")
report=${report#file://}
echo "the program opened $report in the browser"
test "$report" = "$work/examples/study-scores.html"
chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --user-data-dir="$work/profile" --hide-scrollbars \
    --window-size=1100,1000 --screenshot="$images/desktop-scores-report.png" "file://$report" 2>/dev/null
echo "wrote docs/images/desktop-scores-report.png"

xdotool windowactivate --sync "$main"
xdotool key ctrl+n  # New Design, at its first numbers
design=$(window 'New Design')
capture "$design" new-design.png
xdotool key Return  # OK; the Save dialog starts at examples/design.csv, beside the design file
sleep 0.5           # a search while a window closes fails on it
save=$(window 'Save As')
xdotool windowactivate --sync "$save"
xdotool key Return
sleep 0.5
written=$(window "${title%.*}")
capture "$written" new-design-written.png
xdotool key Return
test -s "$work/examples/design.csv"
echo "the new design was written"
xdotool key Escape  # Cancel ends the program
wait "$app" || true
