#!/usr/bin/env bash
# Builds the .deb, installs it with apt into a clean Debian 12 root (debootstrap,
# minimal variant) and starts the game there headless, as a fresh user would.
#
#   bash scripts/check-deb-clean-root.sh [FILE.deb]
#
# Without a file, builds and packages the checkout first. Needs root, debootstrap
# and the Debian archive as this machine's apt reaches it: the root is made from
# the mirror of apt's own sources, through apt's proxy if it has one. The clean
# root (/tmp/quillon-clean-root) is made once and copied for every check, so that
# each check starts clean.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh clean-root
base=/tmp/quillon-clean-root
root="$base-check"

deb=${1:-}
if [ -z "$deb" ]; then
  bash scripts/build.sh > /dev/null
  (cd build-player && cpack -G DEB > /dev/null)
  deb=$(ls build-player/quillon_*.deb | head -n 1)
fi

release=bookworm

# The first source of this machine's apt that serves $release's main component:
# one-line entries in sources.list and sources.list.d/*.list, deb822 stanzas in
# sources.list.d/*.sources.
apt_mirror() {
  local files=()
  [ -f /etc/apt/sources.list ] && files+=(/etc/apt/sources.list)
  for file in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] && files+=("$file")
  done
  [ ${#files[@]} -gt 0 ] || return 0
  awk -v release="$release" '
    function has(list, word) { return (" " list " ") ~ ("[ \t]" word "[ \t]") }
    function usable(uri) { return uri ~ /^(https?|file):/ }
    function take(uri) { if (!found && usable(uri)) { print uri; found = 1 } }
    function stanza_end() {
      if (types != "" && has(types, "deb") && has(suites, release) && has(components, "main") &&
          tolower(enabled) != "no") {
        split(uris, list, /[ \t]+/)
        for (i = 1; i in list; ++i) take(list[i])
      }
      types = uris = suites = components = enabled = key = ""
    }
    FNR == 1 { stanza_end() }
    /^[ \t]*#/ { next }
    FILENAME ~ /\.sources$/ {
      if ($0 ~ /^[ \t]*$/) { stanza_end(); next }
      if ($0 ~ /^[ \t]/) { value = $0 }  # a field continued on this line
      else { key = tolower($0); sub(/:.*/, "", key); value = $0; sub(/^[^:]*:/, "", value) }
      if (key == "types") types = types " " value
      else if (key == "uris") uris = uris " " value
      else if (key == "suites") suites = suites " " value
      else if (key == "components") components = components " " value
      else if (key == "enabled") { enabled = value; gsub(/[ \t]/, "", enabled) }
      next
    }
    {
      line = $0
      gsub(/\[[^]]*\]/, " ", line)  # options
      n = split(line, field, /[ \t]+/)
      first = field[1] == "" ? 2 : 1
      if (field[first] != "deb" || field[first + 2] != release) next
      for (i = first + 3; i <= n; ++i) if (field[i] == "main") take(field[first + 1])
    }
    END { stanza_end() }
  ' "${files[@]}"
}

if [ ! -d "$base/usr" ]; then
  mirror=$(apt_mirror)
  if [ -z "$mirror" ]; then
    echo "no apt source of this machine serves $release main; cannot make the clean root" >&2
    exit 1
  fi
  # debootstrap fetches with its own tools: hand it apt's proxy, if apt has one.
  eval "$(apt-config shell http_proxy Acquire::http::Proxy https_proxy Acquire::https::Proxy)"
  export http_proxy="${http_proxy:-}" https_proxy="${https_proxy:-}"
  echo "making the clean root from $mirror"
  debootstrap --variant=minbase "$release" "$base" "$mirror" > /dev/null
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
