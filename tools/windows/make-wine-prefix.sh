#!/bin/sh
# Makes a Wine prefix for running the Windows build: Windows 10, and a crashing program exits
# with a backtrace instead of waiting on Wine's crash dialog.
#   make-wine-prefix.sh <prefix> <wine64>
set -e
prefix=$1
wine=$2
mkdir -p "$prefix"
# Two tests starting at once make the prefix once.
exec 8>"$prefix.lock"
flock 8
[ -f "$prefix/.pelmorra-ready" ] && exit 0
export WINEPREFIX="$prefix" WINEDEBUG=-all
# No Mono or Gecko installers: the tests need neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
"$wine" wineboot -i >/dev/null 2>&1
"$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
"$wine" winecfg /v win10 >/dev/null 2>&1
wineserver="$(dirname "$wine")/wineserver"
[ -x "$wineserver" ] || wineserver=wineserver
"$wineserver" -w
touch "$prefix/.pelmorra-ready"
