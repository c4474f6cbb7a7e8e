#!/bin/sh
# Starts the installed game in the player's own folder, which the game expects as
# its working directory: the player's settings.ini (copied from the sample on the
# first run, never overwritten) and a link to the installed data/. Exits with the
# game's exit code.
set -eu

# Found from where this launcher lies, so that the installed tree can be moved
# (or staged under DESTDIR) and still run.
prefix=$(CDPATH='' cd -- "$(dirname -- "$(readlink -f -- "$0")")/.." && pwd)
game="$prefix/@GAME_PROGRAM_DIR@/quillon"
share="$prefix/@GAME_SHARE_DIR@"

# XDG base directories: a relative path is invalid and ignored.
case "${XDG_DATA_HOME:-}" in
  /*) data_home=$XDG_DATA_HOME ;;
  *) data_home="${HOME:?quillon: HOME is not set}/.local/share" ;;
esac
folder="$data_home/quillon"

mkdir -p -- "$folder"
if [ ! -e "$folder/settings.ini" ] && [ ! -L "$folder/settings.ini" ]; then
  cp -- "$share/settings.ini" "$folder/settings.ini"
fi
# The link follows the installed data, wherever the game now lies; a real data/
# folder that the player made is left alone.
if [ -L "$folder/data" ] || [ ! -e "$folder/data" ]; then
  ln -sfn -- "$share/data" "$folder/data"
fi

cd -- "$folder"
exec "$game" "$@"
