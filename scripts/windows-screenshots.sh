#!/usr/bin/env bash
# Takes the README's pictures of the Windows desktop program. Runs the real build-windows/bin/tallyforge.exe
# under Wine on a virtual X screen (Xvfb) with no window manager, so that Wine draws the Windows frames
# itself; works the dialogs with the keyboard as a user would (xdotool) and captures each window
# (ImageMagick): the main dialog with its paths filled in, its menus of study commands, the New Design and
# the Analysis Options dialogs, the check's window and the Verify Design Parameters dialog of a version-2 design.
#
#   bash scripts/windows-screenshots.sh [PROGRAM]     # PROGRAM defaults to build-windows/bin/tallyforge.exe
#
# It uses a Wine prefix of its own in a temporary folder (WINEPREFIX overrides it), so the tests' Wine
# server is left alone.
set -euo pipefail
cd "$(dirname "$0")/.."

# The dialogs' font and the title bar's symbols (see below), a virtual screen, and tools to work the dialogs
# and capture them.
bash scripts/install-deps.sh windows x11-utils imagemagick xdotool fonts-wine

program=${1:-build-windows/bin/tallyforge.exe}
if [[ ! -f $program ]]; then
    cmake --preset windows-cross
    cmake --build --preset windows-cross --target tallyforge -j"$(nproc)"
    program=build-windows/bin/tallyforge.exe
fi
program=$(realpath "$program")
wine=$(sh scripts/virtual_screen.sh wine)
wineserver=$(sh scripts/virtual_screen.sh wineserver)
images=$PWD/docs/images
mkdir -p "$images"

work=$(mktemp -d)
export WINEPREFIX=${WINEPREFIX:-$work/prefix}
export WINEDEBUG=-all
export HOME=${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}
cleanup() {
    sh scripts/virtual_screen.sh stop "$work/screen" "$WINEPREFIX"
    rm -rf "$work"
}
trap cleanup EXIT

DISPLAY=$(sh scripts/virtual_screen.sh start "$work/screen" -screen 0 1280x800x24)
export DISPLAY

# A prefix of the program's own, made quietly, in which Wine draws the windows' frames itself, as Windows
# does, at Wine's default 96 DPI (100 %). The templates' font is the tests' (cmake/wine_dialog_font.reg): one
# with Windows' dialog base units, in which every label fits.
if [[ ! -f $WINEPREFIX/system.reg ]]; then
    echo "making the Wine prefix $WINEPREFIX"
    "$wine" wineboot --init >/dev/null 2>&1
fi
registry() {  # key, value name, type, data
    "$wine" reg add "$1" /v "$2" /t "$3" /d "$4" /f >/dev/null 2>&1
}
registry 'HKCU\Software\Wine\X11 Driver' Decorated REG_SZ N
# The close box's cross is a glyph of Wine's Marlett, which Debian's Wine finds only in the prefix.
cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
"$wine" regedit /S "$PWD/cmake/wine_dialog_font.reg"
"$wineserver" -w
study=$WINEPREFIX/drive_c/Study
mkdir -p "$study"
cp examples/design_v2.csv examples/answers_positions.csv "$study/"
rm -f "$study/study.vek"

capture() {  # window id, picture name: the window as Wine draws it, frame included
    sleep 1  # let the window finish painting
    local info x y width height
    info=$(xwininfo -id "$1")
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    width=$(sed -n 's/.*Width: *//p' <<<"$info")
    height=$(sed -n 's/.*Height: *//p' <<<"$info")
    import -window root -crop "${width}x${height}+${x}+${y}" +repage "$images/$2"
    echo "wrote docs/images/$2"
}

window() {  # the id of the visible window with that exact title, once it has opened
    timeout 60 xdotool search --sync --onlyvisible --name "^$1\$" | head -n1
}

"$wine" "$program" >/dev/null 2>&1 &
app=$!

main=$(window 'Quillmere Software Tallyforge')
xdotool windowfocus --sync "$main" 2>/dev/null || true
sleep 1
# Focus starts on Build; Tab runs Build, Cancel, design path, Browse, respondent path, Browse, the checked
# button of each option group, output path.
xdotool key --delay 100 Tab Tab
xdotool type --delay 20 'C:\Study\design_v2.csv'
xdotool key --delay 100 Tab Tab
xdotool type --delay 20 'C:\Study\answers_positions.csv'
xdotool key --delay 100 Tab Tab Tab Tab
xdotool type --delay 20 'C:\Study\study.vek'
capture "$main" windows-main-dialog.png

# The study commands beside Build: the system menu (Alt+Space), the context menu of the dialog's background
# (a right-click) and the check's window (Ctrl+T). A menu is a window of its own, captured with the dialog. The
# check is of item-number answers read as positions, which it explains; the paths are put back for the Build.
visible_windows() {
    xdotool search --onlyvisible --name '' 2>/dev/null | sort -u
}
capture_with_popup() {  # window id, picture name, the windows visible before the popup opened
    sleep 1
    local popups box
    popups=$(comm -13 <(echo "$3") <(visible_windows))
    box=$(for id in "$1" $popups; do
        xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                                  /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, x + w, y + h}'
    done | awk 'NR == 1 {l=$1; t=$2; r=$3; b=$4}
                {if ($1 < l) l=$1; if ($2 < t) t=$2; if ($3 > r) r=$3; if ($4 > b) b=$4}
                END {printf "%dx%d+%d+%d", r - l, b - t, l, t}')
    import -window root -crop "$box" +repage "$images/$2"
    echo "wrote docs/images/$2"
}
main_width=$(xwininfo -id "$main" | sed -n 's/.*Width: *//p')
main_height=$(xwininfo -id "$main" | sed -n 's/.*Height: *//p')
background() {  # under Cancel, right of the Respondent File box: the dialog's background
    xdotool mousemove --window "$main" $((main_width * 9 / 10)) $((main_height / 2))
}
before=$(visible_windows)
background
xdotool click 3
capture_with_popup "$main" windows-context-menu.png "$before"
xdotool key Escape
sleep 1
before=$(visible_windows)
xdotool key alt+space
capture_with_popup "$main" windows-system-menu.png "$before"
# A click beside the menu closes it; Escape would leave the title bar's menu mode on.
background
xdotool click 1
sleep 1
# New Design (Ctrl+N) as it opens, and Analysis Options (Ctrl+E) with the example's labels and segments typed
# in; each is cancelled with Escape, which leaves the study as it was and the focus back on the output path.
# The pointer waits in the screen's corner, where it lights up no button.
xdotool mousemove 1279 799
xdotool key ctrl+n
new_design=$(window 'New Design')
capture "$new_design" windows-new-design.png
xdotool key Escape
sleep 1
xdotool key ctrl+e
options=$(window 'Analysis Options')
sleep 1
# The focus starts in the labels box; Tab runs its Browse, the segments box, its Browse, the weights box, its
# Browse, the title box.
xdotool type --delay 20 'C:\Study\labels.csv'
xdotool key --delay 100 Tab Tab
xdotool type --delay 20 'C:\Study\segments.csv'
xdotool key --delay 100 Tab Tab Tab Tab
xdotool type --delay 20 'Delivery options'
capture "$options" windows-analysis-options.png
xdotool key Escape
sleep 1
background
cp examples/design_v1.txt examples/answers_items.csv "$study/"
# Back from the output path to the design path, past the checked option of each pair; Tab selects a box's
# text, so typing replaces it.
xdotool key --delay 100 shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
xdotool type --delay 20 'C:\Study\design_v1.txt'
xdotool key --delay 100 Tab Tab
xdotool type --delay 20 'C:\Study\answers_items.csv'
xdotool key ctrl+t
check=$(window 'Check Study')
capture "$check" windows-check-window.png
xdotool key Escape  # closes the check's window
sleep 1
xdotool key --delay 100 shift+Tab shift+Tab
xdotool type --delay 20 'C:\Study\design_v2.csv'
xdotool key --delay 100 Tab Tab
xdotool type --delay 20 'C:\Study\answers_positions.csv'
xdotool key --delay 100 Tab Tab Tab Tab  # the output path, as before

xdotool key Return  # Enter presses Build; the version-2 design asks for the number of items
verify=$(window 'Verify Design Parameters')
capture "$verify" windows-verify-design-parameters.png

xdotool key Return  # OK: the conversion goes on and asks whether to close
question=$(window 'tallyforge')
sleep 1
xdotool key Return  # Yes ends the program
wait "$app" || true
test -s "$study/study.vek"
echo "the task file was written; the program ended"
