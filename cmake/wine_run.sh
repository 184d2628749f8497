#!/bin/sh
# Runs a Windows program under Wine for the tests of a cross build (the toolchain's emulator). The prefix's
# Wine server is started first and kept for a minute after its last program, so that programs started one
# after another never meet a server that is shutting down ("recvmsg: Connection reset by peer"). Starting it
# again while it runs fails harmlessly.
"$TALLYFORGE_WINESERVER" -p60 2>/dev/null
exec "$TALLYFORGE_WINE" "$@"
