#!/bin/sh
# Runs a Windows program under Wine for the tests of a cross build (the toolchain's emulator). The prefix's
# Wine server is started first and kept for a minute after its last program, so that programs started one
# after another never meet a server that is shutting down ("recvmsg: Connection reset by peer"). Starting it
# again while it runs fails harmlessly. The server gets no standard streams of ours: it would hold the pipes of
# ctest or test discovery open, and they would wait for it to end.
"$TALLYFORGE_WINESERVER" -p60 </dev/null >/dev/null 2>&1
exec "$TALLYFORGE_WINE" "$@"
