#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need, only those missing.
# With the argument "web": those of the browser build and its tests as well;
# with "windows": those of the Windows build (MinGW-w64, nsis, zip, apt-get
# source's unpacker) and of its tests under Wine, 32-bit Wine included.
set -euo pipefail
packages=(
  g++ cmake make pkg-config clang-format
  libsdl2-dev liblua5.2-dev lua5.2 libegl-dev libgles-dev libgl1-mesa-dri libstb-dev glslang-tools glslang-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libx11-dev xvfb xfonts-base xdotool x11-utils
  desktop-file-utils appstream dpkg-dev file
  clang libclang-rt-14-dev valgrind python3 time
  g++-mingw-w64-x86-64 wine64
)
if [ "${1:-}" = web ]; then
  # The compiler, a browser for the tests, and apt-get source's unpacker.
  packages+=(emscripten chromium dpkg-dev xz-utils python3)
  command -v npm > /dev/null || packages+=(npm)
fi
if [ "${1:-}" = windows ]; then
  packages+=(g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64
    mingw-w64-i686-dev mingw-w64-x86-64-dev nsis zip dpkg-dev xz-utils
    wine wine64 wine32:i386)
fi
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
# 32-bit Wine comes from the i386 architecture, which apt must know first.
if printf '%s\n' "${missing[@]}" | grep -q ':i386$' &&
  ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
