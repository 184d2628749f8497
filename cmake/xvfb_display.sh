#!/bin/sh
# The virtual X screen (Xvfb) on which the Windows tests show their dialogs, one per build, kept in the
# folder $2 (its display, its process id and its log).
#   xvfb_display.sh start FOLDER   prints the display, starting the screen first when none runs
#   xvfb_display.sh stop FOLDER [WINESERVER]
#                                  ends the screen, and first the Wine server of $WINEPREFIX: its desktop
#                                  keeps to the screen it started on, and would outlive it by a minute
# wine_run.sh starts it, under a lock, for every program it runs; the tests' last step stops it. -displayfd
# lets Xvfb pick a free display number and say which.
folder=$2
running() {
    [ -s "$folder/pid" ] && kill -0 "$(cat "$folder/pid")" 2>/dev/null
}
if [ "$1" = stop ]; then
    if [ -n "$3" ]; then
        "$3" -k 2>/dev/null
    fi
    if running; then
        kill "$(cat "$folder/pid")"
    fi
    rm -f "$folder/display" "$folder/number" "$folder/pid"
    exit 0
fi
if [ -s "$folder/display" ] && running; then
    cat "$folder/display"
    exit 0
fi
rm -f "$folder/display" "$folder/number" "$folder/pid"
setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$folder/number" </dev/null >"$folder/xvfb.log" 2>&1 &
echo $! >"$folder/pid"
tries=0
while [ ! -s "$folder/number" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ] || ! running; then
        echo "Xvfb did not start (see $folder/xvfb.log)" >&2
        exit 1
    fi
    sleep 0.1
done
echo ":$(tr -d '\n' <"$folder/number")" >"$folder/display"
cat "$folder/display"
