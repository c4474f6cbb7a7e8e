#!/usr/bin/env bash
# Runs a check program under Wine on an X server of its own, and shows its report.
#   run-under-wine.sh <wine64> <Xvfb> <work folder> <program.exe> <report> <arguments...>
# The program's arguments after the report are folders, handed over as Windows paths. The Wine
# prefix lives in the work folder and is made on first use. Wine's output goes to files, never
# to a pipe: a lasting wineserver would hold the pipe open.
set -euo pipefail
wine=$1 xvfb=$2 work=$3 program=$4 report=$5
shift 5
export WINEPREFIX=$work/wine-prefix WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv,winepulse.drv="
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=wineserver

windows_path() { echo "Z:${1//\//\\}"; }
arguments=()
for folder in "$@"; do arguments+=("$(windows_path "$folder")"); done

"$xvfb" -displayfd 3 -screen 0 640x480x24 3> "$work/xvfb.display" > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
cleanup() {
  WINEPREFIX=$WINEPREFIX "$wineserver" -k > /dev/null 2>&1 || true
  kill "$xvfb_pid" 2> /dev/null || true
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$work/xvfb.display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/xvfb.display")

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  "$wine" wineboot -i > "$work/wineboot.log" 2>&1
fi
rm -f "$report"
status=0
"$wine" "$program" "$(windows_path "$report")" "${arguments[@]}" > "$work/wine.out" 2> "$work/wine.err" || status=$?
if [ -f "$report" ]; then cat "$report"; else echo "no report; Wine's errors:"; tail -20 "$work/wine.err"; fi
exit $status
