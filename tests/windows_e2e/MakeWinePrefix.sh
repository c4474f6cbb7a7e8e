#!/usr/bin/env bash
# Makes the Wine prefix the Windows build's tests run in, once: 64-bit (it runs
# 32-bit programs too), no Mono or Gecko installers, and a virtual desktop, in
# which a window is destroyed at once (without a window manager Wine waits about
# 2 s for each). Usage: MakeWinePrefix.sh PREFIX
set -euo pipefail
prefix=$1
[ -f "$prefix/.made" ] && exit 0
rm -rf "$prefix"
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine's output goes to a file: a wineserver that lingers would hold a pipe open.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# The 64-bit loader itself: Debian's wine command starts the 32-bit one, which
# some machines cannot run.
wine=/usr/lib/wine/wine64
if ! { $wine wineboot -i && $wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f &&
       $wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f &&
       /usr/lib/wine/wineserver -w; } > "$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
touch "$prefix/.made"
