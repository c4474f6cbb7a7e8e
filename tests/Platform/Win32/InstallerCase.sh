#!/usr/bin/env bash
# The installer under Wine, as a player uses it: a silent install for this user;
# the game started from its Start-menu shortcut's working folder runs and ends
# with 0; a silent uninstall leaves nothing of its own (files, shortcut, registry
# keys). Then again with an edited settings.ini and a file of the player's in
# the game's folder: the uninstall keeps both, and only them. In a 64-bit
# Windows unless QUILLON_WINE_WINDOWS=32 (Wine.sh).
# Usage: InstallerCase.sh NAME ARCH WINDOWS_BUILD WORK [VAR=VALUE...]
#   VAR=VALUE  the game's environment for its run (a frame limit, say)
set -euo pipefail
name=$1 arch=$2 windows_build=$3 work=$4
shift 4
here=$(cd "$(dirname "$0")" && pwd)
source "$here/Wine.sh"
setup=$(ls "$windows_build"/quillon-setup-*-"$arch".exe 2> /dev/null | head -n 1 || true)
wine_require "$arch" "${setup:-$windows_build/quillon-setup-<version>-$arch.exe}"

wine_template "$work/$wine_prefix_name"
folder=$work/$name
wine_prefix "$work/$wine_prefix_name" "$folder/prefix"
wine_start_x
users=$WINEPREFIX/drive_c/users

fail() {
  echo "$*" >&2
  exit 1
}
# The player's files: everything under the users' folders but temporary files.
player_files() { (cd "$users" && find . -path '*/Temp' -prune -o -print | sort); }
registry_has() { grep -qiF "$1" "$WINEPREFIX/user.reg"; }
uninstall() {
  # The uninstaller copies itself to the temporary folder and ends; the copy removes.
  wine_run "$folder/uninstall" "$install\\uninstall.exe" /S
  [ "$wine_status" = 0 ] || fail "The uninstaller ended with $wine_status"
  wine_wait
}

before=$(player_files)
wine_run "$folder/install" "$setup" /S
[ "$wine_status" = 0 ] || fail "The installer ended with $wine_status"
wine_wait
install_unix=$(ls -d "$users"/*/AppData/Local/Programs/Quillon 2> /dev/null || true)
[ -n "$install_unix" ] || fail "Nothing installed in the user's programs folder"
install=$(echo "C:${install_unix#"$WINEPREFIX/drive_c"}" | tr / '\\')
for file in quillon.exe settings.ini uninstall.exe data/vertexShader.shd data/plane.mesh.bin; do
  [ -f "$install_unix/$file" ] || fail "Not installed: $file"
done
shortcut=$(ls "$users"/*/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs/Quillon.lnk)
registry_has 'Uninstall\\Quillon' || fail "No uninstall entry in the registry"

# The shortcut names the game, its icon and the folder the game needs as its
# working directory.
mapfile -t fields < <(python3 "$here/ShortcutFields.py" "$shortcut")
[ "${fields[0],,}" = "${install,,}\\quillon.exe" ] || fail "The shortcut starts ${fields[0]}"
[ "${fields[1],,}" = "${install,,}" ] || fail "The shortcut's working folder is ${fields[1]}"
[ "${fields[2],,}" = "${install,,}\\quillon.exe" ] || fail "The shortcut's icon is ${fields[2]}"

(
  cd "$install_unix"
  for setting in "$@"; do export "$setting"; done
  wine_run "$folder/game" quillon.exe
  [ "$wine_status" = 0 ] || fail "The installed game ended with $wine_status: $(tail -n 20 "$folder/game.stderr")"
)

uninstall
[ ! -e "$install_unix" ] || fail "Left after uninstalling: $(cd "$install_unix" && find . | tr '\n' ' ')"
[ ! -e "$shortcut" ] || fail "The shortcut is left after uninstalling"
registry_has 'Uninstall\\Quillon' && fail "The uninstall entry is left in the registry"
registry_has 'Software\\Ottel' && fail "The game's registry key is left"
after=$(player_files)
[ "$before" = "$after" ] || fail "Files differ after uninstalling: $(diff <(echo "$before") <(echo "$after") || true)"

# The player's own files stay: an edited settings.ini and a file they added.
wine_run "$folder/install-again" "$setup" /S
[ "$wine_status" = 0 ] || fail "The second install ended with $wine_status"
wine_wait
echo "width = 800" >> "$install_unix/settings.ini"
echo "notes" > "$install_unix/notes.txt"
uninstall
left=$(cd "$install_unix" && find . -mindepth 1 | sort | tr '\n' ' ')
[ "$left" = "./notes.txt ./settings.ini " ] || fail "After uninstalling, the game's folder holds: $left"
rm -rf "$folder/prefix"
