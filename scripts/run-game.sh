#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game from its own folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cd build/game
exec ./quillon "$@"
