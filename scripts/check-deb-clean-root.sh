#!/usr/bin/env bash
# Builds the .deb, installs it with apt into a clean Debian 12 root (debootstrap,
# minimal variant) and starts the game there headless, as a fresh user would.
#
#   bash scripts/check-deb-clean-root.sh [FILE.deb]
#
# Without a file, builds and packages the checkout first. Needs root, debootstrap
# and network access to Debian's archive. The clean root (/tmp/quillon-clean-root)
# is made once and copied for every check, so that each check starts clean.
set -euo pipefail
cd "$(dirname "$0")/.."
base=/tmp/quillon-clean-root
root="$base-check"

deb=${1:-}
if [ -z "$deb" ]; then
  bash scripts/build.sh > /dev/null
  (cd build && cpack -G DEB > /dev/null)
  deb=$(ls build/quillon_*.deb | head -n 1)
fi

if [ ! -d "$base/usr" ]; then
  debootstrap --variant=minbase bookworm "$base" http://deb.debian.org/debian > /dev/null
fi
# Never removes what is mounted into the root: --one-file-system stops at mounts.
rm -rf --one-file-system "$root"
cp -a "$base" "$root"
cleanup() {
  for mount in dev/pts dev proc sys; do umount "$root/$mount" 2> /dev/null || true; done
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount -t proc proc "$root/proc"
mount -t sysfs sys "$root/sys"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"

in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin "$@"; }
in_root apt-get update -q > /dev/null
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "/tmp/$(basename "$deb")" \
  > "$root/tmp/apt.log" || { tail -n 30 "$root/tmp/apt.log"; exit 1; }
echo "installed: $(in_root dpkg-query -W -f='${Package} ${Version}, depends on ${Depends}' quillon)"
echo "packages in the root: $(in_root dpkg-query -W | wc -l)"

mkdir -p "$root/home/player"
status=0
in_root env HOME=/home/player SDL_AUDIODRIVER=dummy QUILLON_MAX_FRAMES=60 \
  QUILLON_CAPTURE=60:/tmp/frame60.png quillon || status=$?
echo "the game ended with exit code $status"
[ "$status" = 0 ]
[ -f "$root/home/player/.local/share/quillon/settings.ini" ]
[ -s "$root/tmp/frame60.png" ]
cp "$root/tmp/frame60.png" build/clean-root-frame60.png
echo "clean root check passed: build/clean-root-frame60.png is frame 60 as drawn there"
