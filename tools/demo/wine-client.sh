#!/usr/bin/env bash
# Started by tools/run-windows.sh inside the demo world's client namespace: makes the Wine
# prefix PREFIX with its wineserver started here first (a Windows program's sockets are its
# server's, so the server must live in the namespace the client is to reach), puts the test
# double of the dial-up service beside the client, and becomes Kestro.exe.
#   wine-client.sh PREFIX RASAPI32_DOUBLE FIXTURES DIAL_FOLDER KESTRO_EXE
set -euo pipefail
prefix="$1" ras_double="$2" fixtures="$3" dial="$4" client="$5"
top="$(cd "$(dirname "$0")/../.." && pwd)"
export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="winedbg.exe=d;winemenubuilder.exe=d"
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
unset WINEPATH
# The world names its browser log as a path of this host; the client wants a Windows one.
[[ -n "${KESTRO_BROWSER_LOG:-}" ]] && export KESTRO_BROWSER_LOG="Z:$KESTRO_BROWSER_LOG"
mkdir -p "$prefix"
wineserver -p
wineboot -i </dev/null >/dev/null 2>&1
# shellcheck source=client/e2e/windows/wine_screen.sh
source "$top/client/e2e/windows/wine_screen.sh"
doubles_environment "$fixtures" "$dial"
doubles_beside "$(dirname "$client")" "$ras_double"
exec wine "$client"
