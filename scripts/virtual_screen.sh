#!/bin/sh
# The virtual X screen (Xvfb) on which the Windows tests, the screenshot scripts and CI show their windows, one
# per folder, which keeps its display, process id, lock and log; and where Wine's programs are, for everything
# that runs Wine (the cross build's tests take them from here through CMake).
#   virtual_screen.sh start FOLDER [XVFB_OPTION...]
#                         prints the display, starting the screen first when none runs there (default options:
#                         -screen 0 1280x1024x24); safe to run side by side
#   virtual_screen.sh stop FOLDER [WINE_PREFIX]
#                         ends the screen, and first the Wine server of the prefix given: the Wine desktop keeps
#                         to the screen it started on, and would outlive it by a minute
#   virtual_screen.sh wine | wineserver
#                         prints the path of Wine's 64-bit program or of its server; fails when there is none
# -displayfd lets Xvfb pick a free display number and say which once it accepts connections.

# Debian keeps wine64 and wineserver64 outside the search path.
wine_program() {
    for name in "$@"; do
        for found in $(command -v "$name") /usr/lib/wine/"$name" /usr/lib64/wine/"$name"; do
            if [ -x "$found" ]; then
                echo "$found"
                return 0
            fi
        done
    done
    return 1
}

case $1 in
    wine) wine_program wine64 wine; exit ;;
    wineserver) wine_program wineserver64 wineserver; exit ;;
    start | stop) ;;
    *)
        echo "usage: $0 start FOLDER [XVFB_OPTION...] | stop FOLDER [WINE_PREFIX] | wine | wineserver" >&2
        exit 2
        ;;
esac
command=$1
folder=$2
shift 2
running() {
    [ -s "$folder/pid" ] && kill -0 "$(cat "$folder/pid")" 2>/dev/null
}
if [ "$command" = stop ]; then
    if [ -d "${1:-}" ] && server=$(wine_program wineserver64 wineserver); then
        WINEPREFIX=$(cd "$1" && pwd) "$server" -k 2>/dev/null
    fi
    if running; then
        kill "$(cat "$folder/pid")"
    fi
    rm -f "$folder/display" "$folder/number" "$folder/pid"
    exit 0
fi

# One screen for every program that asks at once; Xvfb must not inherit the lock.
mkdir -p "$folder"
exec 9>"$folder/lock"
flock 9
if [ -s "$folder/display" ] && running; then
    cat "$folder/display"
    exit 0
fi
rm -f "$folder/display" "$folder/number" "$folder/pid"
if [ $# -eq 0 ]; then
    set -- -screen 0 1280x1024x24
fi
setsid Xvfb -displayfd 3 "$@" -nolisten tcp 3>"$folder/number" 9>&- </dev/null >"$folder/xvfb.log" 2>&1 &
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
