#!/usr/bin/env bash
# Installs what is missing, builds the player's build, and starts the game from its own folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cd build-player/game
exec ./quillon "$@"
