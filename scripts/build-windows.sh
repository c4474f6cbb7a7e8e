#!/usr/bin/env bash
# Builds the game for Windows, 32-bit x86 and x64, with Debian's MinGW-w64:
#   build-windows/<arch>/game/                     quillon.exe, data/, settings.ini
#   build-windows/quillon-setup-<version>-<arch>.exe   the installer
#   build-windows/quillon-<version>-<arch>.zip         the portable game
# Installs what is missing first. The content is built by the native build
# (build/); Lua 5.2 is cross-built from Debian's source package, once per
# version (build-windows/<arch>/lua5.2-<version>/). The shader programs in the
# content are already Direct3D 9 bytecode.
# Usage: build-windows.sh [ARCH...]   (x86, x64; both by default)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(( $(nproc) < 2 ? $(nproc) : 2 ))
architectures=("$@")
[ ${#architectures[@]} -eq 0 ] && architectures=(x86 x64)
bash scripts/install-deps.sh windows
source scripts/source-libraries.sh

echo "Building the content (native build)"
cmake --preset checked > /dev/null
cmake --build --preset checked -j "$jobs" --target game_content

for arch in "${architectures[@]}"; do
  case "$arch" in
    x86) triple=i686-w64-mingw32 ;;
    x64) triple=x86_64-w64-mingw32 ;;
    *) echo "build-windows: unknown architecture $arch (x86 or x64)" >&2; exit 2 ;;
  esac
  folder=build-windows/$arch
  # Lua is compiled as the game is: with its toolchain file's code generation flags.
  arch_flags=$(sed -n 's/^set(MINGW_ARCH_FLAGS "\(.*\)")$/\1/p' "cmake/mingw-$arch.cmake")
  build_lua "$folder" "$triple-gcc-posix" "$triple-ar" "$triple" "-O2 -DLUA_COMPAT_ALL $arch_flags"
  lua=$root/$folder/lua5.2-$(source_version liblua5.2-dev)
  echo "Building the game for Windows ($arch)"
  cmake --preset "windows-$arch" -DQUILLON_LUA_ROOT="$lua" > /dev/null
  cmake --build --preset "windows-$arch" -j "$jobs" --target all packages
done
echo "Built: $(ls "$root"/build-windows/quillon-* | tr '\n' ' ')"
