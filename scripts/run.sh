#!/usr/bin/env bash
# Installs what building and starting the programs needs and is missing, builds them and starts the desktop
# dialog. Without a display it converts the example study with the command line instead and says where the
# task file went.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh run
cmake --preset dev
cmake --build --preset dev -j"$(nproc)" --target tallyforge-cli tallyforge

# Whether Qt can open a window here. Qt ends the program with an abort (exit 134) when it cannot, so ask the
# display first: X through libxcb, as Qt does; Wayland only when Qt has its plugin. A platform chosen with
# QT_QPA_PLATFORM is left to Qt.
display_usable() {
    if [[ -n ${QT_QPA_PLATFORM:-} ]]; then
        return 0
    fi
    if [[ -n ${DISPLAY:-} ]]; then
        command -v python3 >/dev/null || return 0
        python3 - <<'EOF' && return 0
import ctypes, sys
try:
    xcb = ctypes.CDLL("libxcb.so.1")
except OSError:
    sys.exit(0)  # no way to ask: let Qt try
xcb.xcb_connect.restype = ctypes.c_void_p
xcb.xcb_connect.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
xcb.xcb_connection_has_error.argtypes = [ctypes.c_void_p]
xcb.xcb_disconnect.argtypes = [ctypes.c_void_p]
connection = xcb.xcb_connect(None, None)
failed = xcb.xcb_connection_has_error(connection)
xcb.xcb_disconnect(connection)
sys.exit(1 if failed else 0)
EOF
    fi
    [[ -n ${WAYLAND_DISPLAY:-} ]] && compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland*.so" >/dev/null
}

convert_example() {
    local output=build/example-study.vek
    local command=(build/bin/tallyforge-cli --design examples/design_v2.csv
                   --respondents examples/answers_positions.csv --output "$output")
    echo "No display to show the desktop program on; converting the example study with the command line instead:"
    echo "  ${command[*]}"
    "${command[@]}"
    echo "The task file is $PWD/$output (examples/README.md describes the study)."
    echo "For the desktop program, run 'bash scripts/run.sh' or 'build/bin/tallyforge' in a graphical session"
    echo "(over SSH: connect with 'ssh -X'). 'build/bin/tallyforge-cli --help' lists the command-line options."
}

if ! display_usable; then
    convert_example
    exit 0
fi

# Should Qt still find no platform to start on, it says so and aborts; fall back to the command line then. The
# program's error output is shown and kept; the shell's own "Aborted" notice is not shown.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
{ build/bin/tallyforge 2>&1 1>&3 3>&- 4>&- | tee "$log" >&4; } 3>&1 4>&2 2>/dev/null || status=${PIPESTATUS[0]}
if ((status == 134)) && grep -q "no Qt platform plugin could be initialized" "$log"; then
    echo
    convert_example
    exit 0
fi
exit "$status"
