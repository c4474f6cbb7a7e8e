#!/usr/bin/env bash
# Configures and builds everything (game, content, tests) into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_GL_CHECKS=ON > /dev/null
cmake --build build -j "$(nproc)"
