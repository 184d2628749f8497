#!/usr/bin/env bash
# The installer under Wine: a silent install, what it put where and what it registered, then a silent
# uninstall, and that nothing of it is left. It runs in a Wine prefix of its own, made anew, with a Wine server
# of its own: the other tests' prefix and server stay untouched (a copy of their prefix could catch a test's
# temporary file half gone), and `wineserver -w` waits for this test's Wine programs only (the uninstaller
# hands over to a copy of itself and returns at once). No display is needed: a silent install shows no window.
#
# Usage: installer_test.sh SETUP STAGE WORK VERSION [DESKTOP_PROGRAM]
#   SETUP the installer, STAGE the files it should install, WORK a folder for the test (removed when it
#   passes), DESKTOP_PROGRAM the desktop program's file name when the build has it. TALLYFORGE_WINE and
#   TALLYFORGE_WINESERVER name Wine's programs.
set -euo pipefail
setup=$1 stage=$2 work=$3 version=$4 desktop=${5-}
wine=$TALLYFORGE_WINE wineserver=$TALLYFORGE_WINESERVER

rm -rf "$work"
mkdir -p "$work"
# No Wine debug output; Wine makes no desktop file in $HOME for the Start-menu entry (winemenubuilder); names
# outside ASCII reach Wine intact whatever the locale.
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY
trap '"$wineserver" -k 2>/dev/null || true' EXIT
"$wine" wineboot --init </dev/null >/dev/null 2>&1 || true
"$wineserver" -w
[[ -f $WINEPREFIX/system.reg ]] || {
    echo "Wine could not make a prefix in $WINEPREFIX"
    exit 1
}
drive_c=$WINEPREFIX/drive_c
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tallyforge'
shortcut_file='ProgramData/Microsoft/Windows/Start Menu/Programs/Tallyforge.lnk'
size_kib=$((($(find "$stage" -type f -printf '%s\n' | awk '{n += $1} END {print n + 0}') + 1023) / 1024))

failures=0
fail() {
    echo "FAIL ($name): $*"
    failures=$((failures + 1))
}
wine_run() { "$wine" "$@" </dev/null; }
# A C: path as a path of the host, and a host path as a Windows path (drive Z: is /).
host_path() {
    local path=${1#C:\\}
    echo "$drive_c/${path//\\//}"
}
windows_path() { echo "Z:${1//\//\\}"; }
# Every file and folder under C:.
listing() { (cd "$drive_c" && find . | LC_ALL=C sort); }
hex() { od -An -tx1 -v | tr -d ' \n'; }
# A text as a string of a .reg file.
reg_string() {
    local text=${1//\\/\\\\}
    echo "\"${text//\"/\\\"}\""
}

# One install and uninstall: the /D= folder (none: the installer's own choice), the folder expected, and
# whether a file of the user's is put into the install folder before uninstalling, which must then stay.
check() {
    name=$1
    local option=$2 folder=$3 user_file=$4
    local dir
    dir=$(host_path "$folder")
    listing >"$work/before"

    local arguments=(/S)
    [[ -z $option ]] || arguments+=("/D=$option")
    wine_run "$setup" "${arguments[@]}" || fail "the installer exited with $?"

    [[ -f $dir/uninstall.exe ]] || fail "no uninstall.exe in $folder"
    diff -r -x uninstall.exe "$stage" "$dir" || fail "$folder does not hold the staged files"
    for program in tallyforge-cli.exe $desktop; do
        [[ -f $dir/$program ]] || fail "no $program in $folder"
    done
    local said
    said=$(wine_run "$folder\\tallyforge-cli.exe" --version | tr -d '\r') || fail "tallyforge-cli.exe --version failed"
    [[ $said == *"$version"* ]] || fail "tallyforge-cli.exe --version says '$said'"

    local shortcut=$drive_c/$shortcut_file
    if [[ -n $desktop ]]; then
        if [[ ! -f $shortcut ]]; then
            fail "no Start-menu entry"
        else
            # A shortcut holds its target's path in pieces, but each name and the working folder (here the
            # install folder) whole, in UTF-16.
            local bytes
            bytes=$(hex <"$shortcut")
            for text in "$desktop" "$folder"; do
                [[ $bytes == *$(printf '%s' "$text" | iconv -t UTF-16LE | hex)* ]] ||
                    fail "the Start-menu entry does not name $text"
            done
        fi
    fi

    local icon=$folder\\${desktop:-uninstall.exe},0
    local uninstaller=\"$folder\\uninstall.exe\"
    LC_ALL=C sort >"$work/expected" <<VALUES
"DisplayIcon"=$(reg_string "$icon")
"DisplayName"=$(reg_string "Tallyforge $version")
"DisplayVersion"=$(reg_string "$version")
"EstimatedSize"=dword:$(printf '%08x' "$size_kib")
"InstallLocation"=$(reg_string "$folder")
"NoModify"=dword:00000001
"NoRepair"=dword:00000001
"Publisher"="Quillmere Software"
"QuietUninstallString"=$(reg_string "$uninstaller /S")
"UninstallString"=$(reg_string "$uninstaller")
VALUES
    # reg export writes UTF-16, and the values in the order of the registry.
    if wine_run reg export "$key" "$(windows_path "$work/key.reg")" /y >/dev/null; then
        iconv -f UTF-16 -t UTF-8 "$work/key.reg" | tr -d '\r' | grep '^"' | LC_ALL=C sort >"$work/values"
        diff "$work/expected" "$work/values" || fail "the uninstall key differs (< expected, > registered)"
    else
        fail "no uninstall key"
    fi

    # A file of the user's must stay, and with it the folders it is in.
    : >"$work/kept"
    if [[ -n $user_file ]]; then
        echo "the user's" >"$dir/$user_file"
        local path=${dir#"$drive_c"}/$user_file
        while [[ -n $path ]]; do
            echo ".$path"
            path=${path%/*}
        done | LC_ALL=C sort | LC_ALL=C comm -13 "$work/before" - >"$work/kept"
    fi
    wine_run "$folder\\uninstall.exe" /S || fail "the uninstaller exited with $?"
    "$wineserver" -w

    local keys
    if ! keys=$(wine_run reg query "${key%\\*}" | tr -d '\r'); then
        fail "reg query ${key%\\*} failed"
    elif [[ $keys == *"\Uninstall\Tallyforge"* ]]; then
        fail "the uninstall key is still there"
    fi
    listing >"$work/after"
    if [[ -n $(LC_ALL=C comm -23 "$work/before" "$work/after") ]]; then
        fail "the uninstaller removed what was there before:"
        LC_ALL=C comm -23 "$work/before" "$work/after"
    fi
    # The uninstaller runs from a copy of itself in Temp, which it queues for deletion when Windows next
    # starts: a restart must take it, and leave at most its empty folder besides the user's file.
    wine_run wineboot -r >/dev/null 2>&1 || fail "wineboot -r exited with $?"
    "$wineserver" -w
    listing >"$work/after"
    LC_ALL=C comm -13 "$work/before" "$work/after" | grep -vE '^\./users/[^/]+/Temp/~nsu[^/]*\.tmp$' \
        >"$work/left" || true
    diff "$work/kept" "$work/left" ||
        fail "after uninstalling, C: holds more than before or other than the user's file (< expected, > found)"
}

check "default folder" "" 'C:\Program Files\Tallyforge' ""
check "chosen folder, a file of the user's in it" 'C:\Études\Tallyforge' 'C:\Études\Tallyforge' examples/study.vek

if ((failures)); then
    echo "$failures failures; the Wine prefix is kept in $work"
    exit 1
fi
rm -rf "$work"
