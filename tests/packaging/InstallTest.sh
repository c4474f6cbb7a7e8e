#!/usr/bin/env bash
# The installed game, as a player meets it: an install into a scratch DESTDIR, the
# desktop files checked, and the launcher run with HOME and XDG_* in a scratch folder.
# Usage: InstallTest.sh BUILD_DIR CMAKE DESKTOP_FILE_VALIDATE APPSTREAMCLI
set -euo pipefail
build=$1 cmake=$2 desktop_file_validate=$3 appstreamcli=$4
scratch=$(mktemp -d /tmp/quillon-install-XXXXXX)
trap 'rm -rf "$scratch"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$scratch/root" "$cmake" --install "$build" --prefix /usr > /dev/null
usr="$scratch/root/usr"
for file in bin/quillon libexec/quillon/quillon share/quillon/settings.ini \
  share/quillon/data/LevelOne.wav share/applications/net.ottel.Quillon.desktop \
  share/metainfo/net.ottel.Quillon.metainfo.xml; do
  [ -f "$usr/$file" ] || fail "not installed: $file"
done
for size in 16 22 24 32 48 64 128 256; do
  icon="$usr/share/icons/hicolor/${size}x${size}/apps/net.ottel.Quillon.png"
  # PNG width and height: big-endian at bytes 16 and 20.
  read -r width height < <(od -An -tu4 --endian=big -j16 -N8 "$icon")
  [ "$width" = "$size" ] && [ "$height" = "$size" ] || fail "icon $size is ${width}x${height}"
done
"$desktop_file_validate" "$usr/share/applications/net.ottel.Quillon.desktop"
"$appstreamcli" validate --no-net --pedantic "$usr/share/metainfo/net.ottel.Quillon.metainfo.xml" \
  > "$scratch/appstream.txt" || { cat "$scratch/appstream.txt"; fail "appstreamcli validate"; }

# The launcher as a player starts it: nothing of theirs exists yet.
mkdir -p "$scratch/home"
play() {
  env -i PATH=/usr/bin:/bin HOME="$scratch/home" XDG_DATA_HOME="$scratch/xdg-data" \
    XDG_CONFIG_HOME="$scratch/xdg-config" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    "$@" "$usr/bin/quillon"
}
folder="$scratch/xdg-data/quillon"
play QUILLON_MAX_FRAMES=3 || fail "first run ended with $?"
cmp "$folder/settings.ini" "$usr/share/quillon/settings.ini" || fail "settings not copied"
[ "$(readlink -f "$folder/data")" = "$(readlink -f "$usr/share/quillon/data")" ] ||
  fail "data/ does not lead to the installed data"

# The player's own settings stay, and the game reads them.
printf 'width = 320 height = 200 fullscreen = false\n' > "$folder/settings.ini"
play QUILLON_MAX_FRAMES=2 QUILLON_CAPTURE="2:$scratch/frame.png" || fail "second run ended with $?"
grep -q 'width = 320' "$folder/settings.ini" || fail "the player's settings were overwritten"
read -r width height < <(od -An -tu4 --endian=big -j16 -N8 "$scratch/frame.png")
[ "$width $height" = "320 200" ] || fail "the game did not read the player's settings"

# The game's exit code comes through: Escape answered Yes ends with 1.
status=0
play QUILLON_SCRIPT="2:key Escape" QUILLON_MESSAGEBOX_ANSWER=yes QUILLON_MAX_FRAMES=20 \
  2> /dev/null || status=$?
[ "$status" = 1 ] || fail "Escape and Yes ended with $status, not 1"

# Without XDG_DATA_HOME the folder is under ~/.local/share.
env -i PATH=/usr/bin:/bin HOME="$scratch/home" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  QUILLON_MAX_FRAMES=1 "$usr/bin/quillon" || fail "run without XDG_DATA_HOME ended with $?"
[ -f "$scratch/home/.local/share/quillon/settings.ini" ] || fail "no folder in ~/.local/share"
echo "install test passed"
