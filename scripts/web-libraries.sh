#!/usr/bin/env bash
# Builds SDL 2 and Lua 5.2 for WebAssembly from Debian's source packages, into
# <cache>/<package>-<version>/{include,lib}, keyed by the version of the native
# package installed (so native and browser builds use the same release). A
# folder already built is kept: a second run costs nothing.
# Usage: web-libraries.sh CACHE_FOLDER   (emcc on the PATH, its environment set)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=$(realpath -m "$1")
mkdir -p "$cache"
jobs=$(( $(nproc) < 2 ? $(nproc) : 2 ))

source_version() { dpkg-query -W -f '${source:Version}' "$1"; }

# Compiles the given C files (paths relative to the current folder) into
# objects/ and archives them; stops at the first failing file.
compile_into() {
  local archive=$1 flags=$2
  shift 2
  mkdir -p objects
  printf '%s\n' "$@" | xargs -P "$jobs" -I{} sh -c \
    'o=objects/$(echo "{}" | tr / _).o; emcc '"$flags"' -c "{}" -o "$o" || exit 255'
  emar rcs "$archive" objects/*.o
}

fetch() {  # package version → prints the unpacked source folder
  local package=$1 version=$2 work=$3
  bash "$here/web-sources.sh" "$work" "$package=$version"
  find "$work" -mindepth 1 -maxdepth 1 -type d -name "${package}-*" | head -n 1
}

build_lua() {
  local version target work src
  version=$(source_version liblua5.2-dev)
  target=$cache/lua5.2-$version
  [ -f "$target/lib/liblua.a" ] && return 0
  echo "Building Lua $version for WebAssembly"
  work=$(mktemp -d "$cache/work.XXXXXX")
  src=$(fetch lua5.2 "$version" "$work")
  (
    cd "$src/src"
    # Debian's luaconf.h names the multiarch folder of Lua's C modules.
    echo '#define DEB_HOST_MULTIARCH "wasm32-emscripten"' > lua5.2-deb-multiarch.h
    files=()
    for file in *.c; do
      case "$file" in lua.c | luac.c) ;; *) files+=("$file") ;; esac
    done
    compile_into liblua.a "-O2 -DLUA_COMPAT_ALL -DLUA_USE_POSIX" "${files[@]}"
    mkdir -p "$work/out/include" "$work/out/lib"
    cp lua.h lua.hpp luaconf.h lualib.h lauxlib.h lua5.2-deb-multiarch.h "$work/out/include/"
    cp liblua.a "$work/out/lib/"
  )
  rm -rf "$target" && mv "$work/out" "$target" && rm -rf "$work"
}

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
    compile_into libSDL2.a "-O2 -Iinclude -Isrc -DNDEBUG" "${files[@]}"
    mkdir -p "$work/out/include/SDL2" "$work/out/lib"
    cp include/*.h "$work/out/include/SDL2/"
    cp libSDL2.a "$work/out/lib/"
  )
  rm -rf "$target" && mv "$work/out" "$target" && rm -rf "$work"
}

build_lua
build_sdl
