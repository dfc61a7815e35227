#!/usr/bin/env bash
# Drives the real Windows program from its zip under Wine, on a private X server:
#   - the zip is unpacked into a new prefix whose registry holds UT2004's map association and
#     whose C:\UT2004\ScreenShots holds a bitmap;
#   - the first start asks whether to use C:\UT2004\ (a "Confirm" box); Yes, then Enter (Go)
#     converts the shot, to the very bytes the Linux program writes for the same bitmap;
#   - the settings file beside the executable then has CRLF lines and UT Dir=C:\UT2004\;
#   - Pelmorra.exe --convert converts a shot from the command line.
#
#   SmokeTest.sh <zip> <Linux Pelmorra> <wine64> <bitmap> <work folder>
set -euo pipefail
zip=$1 linux_program=$2 wine=$3 bitmap=$4 work=$5
here=$(cd "$(dirname "$0")" && pwd)

# A failure keeps a picture of the screen beside the logs.
fail() {
    echo "FAILED: $*" >&2
    if [ -n "${DISPLAY:-}" ]; then
        import -window root "$work/failure.png" 2>/dev/null || true
        echo "windows on $DISPLAY:" >&2
        xdotool search --name . getwindowname %@ >&2 2>/dev/null || true
    fi
    echo "Wine's processes:" >&2
    pgrep -a -f '[.]exe' >&2 || true
    exit 1
}
step() { echo "[$(date +%T)] $*"; }
# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
    local seconds=$1
    shift
    for _ in $(seq $((seconds * 4))); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.25
    done
    return 1
}

[ -f "$zip" ] || fail "no zip at $zip (build the target pelmorra_windows_zip)"
[ -x "$linux_program" ] || fail "no Linux program at $linux_program"
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
export WINEPREFIX=$work/prefix WINEDEBUG=-all
# Only what the zip brings: no search path into the build's DLL folders.
unset WINEPATH
wineserver="$(dirname "$wine")/wineserver"

cleanup() {
    "$wineserver" -k >/dev/null 2>&1 || true
    [ -n "${openbox_pid:-}" ] && kill "$openbox_pid" 2>/dev/null || true
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

step "making a new prefix"
"$here/../../tools/windows/make-wine-prefix.sh" "$WINEPREFIX" "$wine"
drive_c=$WINEPREFIX/drive_c
"$wine" reg add 'HKCR\UT2004.Map\Shell\open\command' /ve /d '"C:\UT2004\System\UT2004.exe" "%1"' /f >/dev/null
# The prefix's server must be gone before the window starts: one still running from this step has
# a desktop without a screen, and the window's program would join it and show nothing.
"$wineserver" -w
mkdir -p "$drive_c/UT2004/System" "$drive_c/UT2004/ScreenShots"
printf 'MZ' >"$drive_c/UT2004/System/UT2004.exe"
cp "$bitmap" "$drive_c/UT2004/ScreenShots/Shot00001.bmp"

step "unpacking $(basename "$zip")"
(cd "$drive_c" && cmake -E tar xf "$zip")
folder=$(find "$drive_c" -maxdepth 1 -name 'Pelmorra-*-windows-x64' -type d | head -1)
[ -n "$folder" ] && [ -f "$folder/Pelmorra.exe" ] || fail "the zip holds no Pelmorra-*-windows-x64/Pelmorra.exe"
windows_folder="C:\\$(basename "$folder")"

step "the Linux program's JPEG of the same bitmap"
mkdir -p "$work/linux"
cp "$bitmap" "$work/linux/Shot00001.bmp"
"$linux_program" --convert "$work/linux/Shot00001.bmp" >/dev/null
[ -f "$work/linux/Shot00001.jpg" ] || fail "the Linux program wrote no JPEG"

# The server picks a free display itself: a display number of our choosing can belong to another
# server, which would then get the program's windows.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
wait_for 10 test -s "$work/display" || fail "the X server did not start"
export DISPLAY=:$(cat "$work/display")
wait_for 10 xdotool getdisplaygeometry || fail "the X server on $DISPLAY does not answer"
openbox >/dev/null 2>&1 &
openbox_pid=$!

step "first start: the question"
started=$(date +%s%N)
(cd "$folder" && WINEQT_QPA_PLATFORM=windows "$wine" "$windows_folder\\Pelmorra.exe" >"$work/window.log" 2>&1) &
window_pid=$!
# A new prefix's first program can take long on a busy machine.
wait_for 180 xdotool search --onlyvisible --name '^Confirm$' || fail "no question at the first start"
echo "the question came $(( ($(date +%s%N) - started) / 1000000 )) ms after the start"
question=$(xdotool search --onlyvisible --name '^Confirm$' | head -1)
xdotool windowactivate --sync "$question" key Return
wait_for 30 xdotool search --onlyvisible --name 'Pelmorra$' || fail "no main window after Yes"
main=$(xdotool search --onlyvisible --name 'Pelmorra$' | head -1)
sleep 1
step "Enter converts"
xdotool windowactivate --sync "$main" key Return
shot_jpg=$drive_c/UT2004/ScreenShots/Shot00001.jpg
wait_for 30 test -f "$drive_c/UT2004/ScreenShots/Shot00001.jpg" -a ! -f "$drive_c/UT2004/ScreenShots/Shot00001.bmp" ||
    fail "Enter did not convert the shot: $(ls "$drive_c/UT2004/ScreenShots")"
cmp "$shot_jpg" "$work/linux/Shot00001.jpg" || fail "the JPEG differs from the Linux program's"
import -window root "$work/window.png" 2>/dev/null || true

step "closing the window"
xdotool windowactivate --sync "$main" key alt+F4
wait_for 30 sh -c "! kill -0 $window_pid" || fail "the window did not close"
settings=$(find "$folder" -maxdepth 1 -iname '*.ini' | head -1)
[ -n "$settings" ] || fail "no settings file beside the executable: $(ls "$folder")"
grep -q $'^UT Dir=C:\\\\UT2004\\\\\r$' "$settings" || fail "the settings file lacks 'UT Dir=C:\\UT2004\\' with CRLF: $(cat -A "$settings")"
if grep -q $'[^\r]$' "$settings"; then fail "a line of the settings file ends without CR: $(cat -A "$settings")"; fi

step "the command line"
cp "$bitmap" "$drive_c/UT2004/ScreenShots/Shot00002.bmp"
(cd "$folder" && "$wine" "$windows_folder\\Pelmorra.exe" --convert >"$work/convert.log" 2>&1) ||
    fail "Pelmorra.exe --convert failed: $(cat "$work/convert.log")"
cmp "$drive_c/UT2004/ScreenShots/Shot00002.jpg" "$work/linux/Shot00001.jpg" ||
    fail "--convert did not convert Shot00002.bmp to the same JPEG: $(cat "$work/convert.log")"
step "passed"
