#!/bin/sh
# Runs a Windows program under Wine for the tests of a cross build (the toolchain's emulator). The prefix's
# Wine server is started first and kept for a minute after its last program, so that programs started one
# after another never meet a server that is shutting down ("recvmsg: Connection reset by peer"). Starting it
# again while it runs fails harmlessly. Neither the server nor the background programs that Wine starts with
# a new server (services, devices) get standard streams of ours: they would hold the pipes of ctest or test
# discovery open, which would then wait for them to end.
#
# Programs that show windows need an X display. With TALLYFORGE_XVFB_DIR set and Xvfb installed, every
# program of the prefix gets the same virtual screen (scripts/virtual_screen.sh), whether it shows windows or
# not: the prefix's desktop takes the display of whichever program starts the Wine server.
if [ -n "$TALLYFORGE_XVFB_DIR" ] && command -v Xvfb >/dev/null 2>&1; then
    DISPLAY=$(sh "$(dirname "$0")/../scripts/virtual_screen.sh" start "$TALLYFORGE_XVFB_DIR") || exit 1
    export DISPLAY
fi
if "$TALLYFORGE_WINESERVER" -p60 </dev/null >/dev/null 2>&1; then
    "$TALLYFORGE_WINE" wineboot </dev/null >/dev/null 2>&1
fi
exec "$TALLYFORGE_WINE" "$@"
