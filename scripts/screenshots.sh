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

capture() {  # window id, picture name: the window with its title bar, cut from the screen
    sleep 0.5  # let the window finish painting
    local info x y width height left right top bottom
    info=$(xwininfo -id "$1")
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    width=$(sed -n 's/.*Width: *//p' <<<"$info")
    height=$(sed -n 's/.*Height: *//p' <<<"$info")
    IFS=', ' read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //')
    import -window root -crop "$((width + left + right))x$((height + top + bottom))+$((x - left))+$((y - top))" \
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
