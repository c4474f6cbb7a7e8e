#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need, only those missing.
set -euo pipefail
packages=(
  g++ cmake make pkg-config clang-format
  libsdl2-dev liblua5.2-dev libegl-dev libgles-dev libgl1-mesa-dri libstb-dev glslang-tools
  libgtest-dev libgmock-dev libbenchmark-dev
  libx11-dev xvfb xfonts-base xdotool x11-utils
  desktop-file-utils appstream dpkg-dev file
  valgrind
)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
