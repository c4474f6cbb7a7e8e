#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and be packaged
# (scripts/run-game.sh), only those missing. Each argument adds a group:
#   tests       the tests', benchmarks', sanitizers' and fuzzers' (GoogleTest,
#               Google Benchmark, clang, valgrind, an X server, Wine, a sound
#               server, ...)
#   web         the browser build's and its tests'
#   windows     the Windows build's (MinGW-w64, nsis, zip, apt-get source's
#               unpacker) and its tests' under Wine, 32-bit Wine included with
#               the 32-bit GL it draws through
#   clean-root  scripts/check-deb-clean-root.sh's
set -euo pipefail
packages=(
  g++ cmake make pkg-config
  libsdl2-dev liblua5.2-dev libx11-dev libegl-dev libgles-dev libgl1-mesa-dri libstb-dev
  dpkg-dev file
)
for group in "$@"; do
  case $group in
    tests)
      packages+=(clang-format lua5.2 glslang-tools glslang-dev
        libgtest-dev libgmock-dev libbenchmark-dev
        xvfb xfonts-base xdotool x11-utils desktop-file-utils appstream
        clang libclang-rt-14-dev valgrind python3 time
        g++-mingw-w64-x86-64 wine64 pulseaudio pulseaudio-utils) ;;
    # The compiler, the site's compressors, a browser for the tests, and apt-get
    # source's unpacker.
    web)
      packages+=(emscripten gzip brotli chromium xz-utils python3)
      command -v npm > /dev/null || packages+=(npm) ;;
    windows)
      packages+=(g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64
        mingw-w64-i686-dev mingw-w64-x86-64-dev nsis zip xz-utils
        wine wine64 wine32:i386
        libgl1:i386 libgl1-mesa-dri:i386 libglx-mesa0:i386) ;;
    clean-root) packages+=(debootstrap) ;;
    *) echo "install-deps: unknown group $group (tests, web, windows, clean-root)" >&2; exit 2 ;;
  esac
done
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
