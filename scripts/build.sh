#!/usr/bin/env bash
# Installs what is missing and builds one preset of CMakePresets.json:
#   build.sh            the player's build (build-player/): the game and its content
#   build.sh checked    the tested build (build/): GL checks on, tests, benchmark programs
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-player}
if [ "$preset" = player ]; then bash scripts/install-deps.sh; else bash scripts/install-deps.sh tests; fi
cmake --preset "$preset" > /dev/null
cmake --build --preset "$preset" -j "$(nproc)"
