#!/usr/bin/env bash
# One run of the Windows game under Wine, from its own folder, checked for its
# exit code, for lines it wrote on standard error and for message boxes it was
# not expected to show.
# Usage: GameCase.sh NAME ARCH WINDOWS_BUILD WORK EXIT [--env VAR=VALUE]... [--stderr LINE]...
#   WINDOWS_BUILD  build-windows/, holding <arch>/game/quillon.exe
#   WORK           this build's folder for Wine: the shared prefix and each test's files
set -euo pipefail
name=$1 arch=$2 windows_build=$3 work=$4 expected_exit=$5
shift 5
environment=() lines=()
while [ $# -gt 0 ]; do
  case "$1" in
    --env) environment+=("$2") ;;
    --stderr) lines+=("$2") ;;
    *) echo "GameCase: unknown argument $1" >&2; exit 2 ;;
  esac
  shift 2
done
source "$(dirname "$0")/Wine.sh"
game=$windows_build/$arch/game
wine_require "$arch" "$game/quillon.exe"

wine_template "$work/prefix"
folder=$work/$name
wine_prefix "$work/prefix" "$folder/prefix"
wine_start_x
cd "$game"
for setting in "${environment[@]}"; do export "$setting"; done
wine_run "$folder/game" quillon.exe
wine_cleanup

failed=0
if [ "$wine_status" != "$expected_exit" ]; then
  echo "The game ended with $wine_status, not $expected_exit" >&2
  failed=1
fi
for line in "${lines[@]}"; do
  if ! grep -qxF -- "$line" "$folder/game.stderr"; then
    echo "Missing on standard error: $line" >&2
    failed=1
  fi
done
# Every box the game showed is one the case expects.
while IFS= read -r box; do
  printf '%s\n' "${lines[@]}" | grep -qxF -- "$box" && continue
  echo "Unexpected: $box" >&2
  failed=1
done < <(grep '^message box ' "$folder/game.stderr" | sort -u)
if [ $failed -ne 0 ]; then
  echo "--- standard error ($folder/game.stderr):" >&2
  tail -n 40 "$folder/game.stderr" >&2
  exit 1
fi
rm -rf "$folder/prefix"
