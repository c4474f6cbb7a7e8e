#!/usr/bin/env bash
# Builds the game for web browsers into build/web/site/: a static folder
# (index.html, quillon.js, quillon.wasm, quillon.data, each with its brotli and
# gzip copies beside it) that any static web server can host (README.md says
# how it should send them). Installs what is missing first; the content is built by the
# native build, SDL 2 and Lua 5.2 from Debian's source packages (kept in
# build/web-libraries/, one folder per version).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(( $(nproc) < 2 ? $(nproc) : 2 ))
bash scripts/install-deps.sh web

# Debian's emscripten needs these to run its own tools.
export EMSDK_PYTHON=/usr/bin/python3 NODE_PATH=/usr/share/nodejs

echo "Building the content (native build)"
cmake --preset checked > /dev/null
cmake --build --preset checked -j "$jobs" --target game_content

bash scripts/web-libraries.sh build/web-libraries
sdl=$(ls -d build/web-libraries/sdl2-"$(dpkg-query -W -f '${source:Version}' libsdl2-dev)")
lua=$(ls -d build/web-libraries/lua5.2-"$(dpkg-query -W -f '${source:Version}' liblua5.2-dev)")

echo "Building the game for the browser"
cmake --preset web -DQUILLON_SDL2_ROOT="$root/$sdl" -DQUILLON_LUA_ROOT="$root/$lua" > /dev/null
cmake --build --preset web -j "$jobs"
echo "Built: $root/build/web/site"
