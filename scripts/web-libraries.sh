#!/usr/bin/env bash
# Builds SDL 2 and Lua 5.2 for WebAssembly from Debian's source packages, into
# <cache>/<package>-<version>/{include,lib} (see source-libraries.sh).
# Usage: web-libraries.sh CACHE_FOLDER   (emcc on the PATH, its environment set)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=$(realpath -m "$1")
mkdir -p "$cache"

source "$here/source-libraries.sh"

# SDL's CMake configure makes hundreds of slow checks under emcc; its own
# emscripten configuration header already answers them, so the sources that
# header selects are compiled directly.
build_sdl() {
  local version target work src
  version=$(source_version libsdl2-dev)
  target=$cache/sdl2-$version
  [ -f "$target/lib/libSDL2.a" ] && return 0
  echo "Building SDL $version for WebAssembly"
  work=$(mktemp -d "$cache/work.XXXXXX")
  src=$(fetch libsdl2 "$version" "$work")
  (
    cd "$src"
    shopt -s nullglob
    files=(src/*.c src/atomic/*.c src/audio/*.c src/audio/{dummy,disk,emscripten}/*.c
      src/cpuinfo/*.c src/dynapi/*.c src/events/*.c src/file/*.c src/filesystem/emscripten/*.c
      src/haptic/*.c src/haptic/dummy/*.c src/hidapi/*.c src/joystick/*.c
      src/joystick/{emscripten,virtual}/*.c src/libm/*.c src/loadso/dlopen/*.c
      src/locale/*.c src/locale/emscripten/*.c src/misc/*.c src/misc/emscripten/*.c
      src/power/*.c src/power/emscripten/*.c src/render/*.c src/render/opengles2/*.c
      src/render/software/*.c src/sensor/*.c src/sensor/dummy/*.c src/stdlib/*.c
      src/thread/*.c src/thread/generic/*.c src/timer/*.c src/timer/unix/*.c
      src/video/*.c src/video/emscripten/*.c src/video/yuv2rgb/*.c)
    compile_into libSDL2.a emcc emar "-O2 -Iinclude -Isrc -DNDEBUG" "${files[@]}"
    mkdir -p "$work/out/include/SDL2" "$work/out/lib"
    cp include/*.h "$work/out/include/SDL2/"
    cp libSDL2.a "$work/out/lib/"
  )
  rm -rf "$target" && mv "$work/out" "$target" && rm -rf "$work"
}

build_lua "$cache" emcc emar wasm32-emscripten "-O2 -DLUA_COMPAT_ALL -DLUA_USE_POSIX"
build_sdl
