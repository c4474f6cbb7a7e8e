#!/usr/bin/env bash
# Fetches Debian's source packages of SDL 2 and Lua 5.2 into the folder given,
# through a private apt configuration that adds deb-src entries for the Debian
# archives the machine already uses; the system's own apt setup is not touched.
# Prints nothing but errors; leaves <folder>/<package>-<version>/ unpacked.
set -euo pipefail
folder=$(realpath -m "$1")
shift
apt_dir=$folder/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$apt_dir/etc/preferences.d"

# The same archives, suites and components as the machine's own Debian entries.
apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' \
  'Origin: Debian' 'Identifier: Packages' | sort -u |
  while read -r uri release component; do
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri $release $component"
  done > "$apt_dir/etc/sources.list"
[ -s "$apt_dir/etc/sources.list" ] || { echo "web-sources: no Debian archive in apt's sources" >&2; exit 1; }

private_apt=(
  -o Dir::Etc::SourceList="$apt_dir/etc/sources.list"
  -o Dir::Etc::SourceParts=/dev/null
  -o Dir::Etc::PreferencesParts="$apt_dir/etc/preferences.d"
  -o Dir::State::Lists="$apt_dir/lists"
  -o Dir::Cache="$apt_dir"
  -o Dir::Cache::Archives="$apt_dir/archives"
  -o APT::Sandbox::User=root
)
apt-get "${private_apt[@]}" -q update > "$apt_dir/update.log" 2>&1 ||
  { cat "$apt_dir/update.log" >&2; exit 1; }
cd "$folder"
for package in "$@"; do
  apt-get "${private_apt[@]}" -q source "$package" > "$apt_dir/source-$package.log" 2>&1 ||
    { cat "$apt_dir/source-$package.log" >&2; exit 1; }
done
