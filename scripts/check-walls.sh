#!/usr/bin/env bash
# The build gives each part an include root that holds only the parts it may
# include (see "How it is built" in the README). This check covers what an
# include path cannot: a quoted path that climbs out of its folder ("../"),
# and, in the game's own code, the SDL, GL, EGL and X11 headers that sit on
# every compiler's default path, a circle of includes between Platform/'s
# folders (its root, Harness/, WindowsStandIn/, Direct3D9/, D3DX/, Web/, Win32/): each
# folder may lean on those below it, never back; and D3DX/ standing above any
# Direct3D 9 device; the test seam reached only through its hooks. Fails, naming
# each line or circle, on a violation.
set -euo pipefail
cd "$(dirname "$0")/.."

sources() { git ls-files -- "$@" | grep -E '\.(c|cpp|h)$' || true; }

found=0
check() {  # check <what is wrong> <pattern> <folders...>
  local reason=$1 pattern=$2
  shift 2
  local files
  files=$(sources "$@")
  [ -z "$files" ] && return
  local hits
  if hits=$(grep -nE "$pattern" $files); then
    while IFS= read -r hit; do echo "check-walls: $hit: $reason" >&2; done <<< "$hits"
    found=1
  fi
}

check "climbs out of its folder" '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][^">]*\.\./' \
  Engine Graphics UserSettings Game Platform ShaderBytecode
check "SDL, GL, EGL and X11 are Platform's alone" \
  '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL[0-9]*|GL|GLES[0-9]*|EGL|KHR|X11)[/_.]' \
  Engine Graphics UserSettings Game ShaderBytecode
# The bytecode module lies below everyone: it includes nothing of theirs.
check "ShaderBytecode/ includes only itself" \
  '^[[:space:]]*#[[:space:]]*include[[:space:]]*"(Engine|Graphics|UserSettings|Game|Platform|tools)/' \
  ShaderBytecode

# D3DX sees the public headers, its own folder, the DXT decoder, the call log's line
# composer, the refusals' table and the failable calls' list, so that it builds over the
# real Direct3D 9 too; StandInServices.cpp alone reaches the stand-in's call log, test
# seam and file reads. The device knows nothing of D3DX.
check "D3DX sees only the public headers, its own folder and Platform/'s standard C++ headers (DxtBlocks.h, CallLog.h, Refusals.h, FailableCalls.h)" \
  '^[[:space:]]*#[[:space:]]*include[[:space:]]*"Platform/((Direct3D9|WindowsStandIn|Harness|Web|Win32)/|Internal\.h|Variant\.h|BackBuffer\.h|GlStateFilter\.h|WindowsApi\.h)' \
  $(git ls-files Platform/D3DX | grep -v '/StandInServices\.cpp$')
check "the device does not include D3DX" \
  '^[[:space:]]*#[[:space:]]*include[[:space:]]*"Platform/(D3DX/|D3DX9\.h)' Platform/Direct3D9

# The test seam is the test build's alone (Platform/TestSeam.cmake lists its
# sources): the layer asks it only through Harness/TestSeamHooks.h, which compiles
# to nothing in the player's build; Sound.cpp holds the seam's view of the sound
# behind the test build's definition. The game knows no seam.
seam_sources=$(sed -nE 's|^ *\$\{CMAKE_CURRENT_LIST_DIR\}/([^ )]+).*|Platform/\1|p' Platform/TestSeam.cmake)
check "the layer asks the test seam through Platform/Harness/TestSeamHooks.h" \
  '^[[:space:]]*#[[:space:]]*include[[:space:]]*"Platform/Harness/TestSeam\.h"' \
  $(git ls-files Platform | grep -v -x -F -e Platform/Harness/TestSeam.h -e Platform/WindowsStandIn/Sound.cpp \
    $(printf -- '-e %s ' $seam_sources))
check "the game knows no test seam" 'TestSeam|QUILLON_TEST_SEAM' Engine Graphics UserSettings Game

# "FOLDER INCLUDED-FOLDER" for each include of a Platform/ header from another
# Platform/ folder; tsort names the folders of a circle.
platform_folder_edges() {
  local file folder header
  for file in $(sources Platform); do
    folder=$(dirname "$file")
    for header in $(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"(Platform\/[^"]+)".*/\1/p' "$file"); do
      if [ "$(dirname "$header")" != "$folder" ]; then echo "$folder $(dirname "$header")"; fi
    done
  done | sort -u
}
circle=$(platform_folder_edges | tsort 2>&1 >/dev/null || true)
if [ -n "$circle" ]; then
  echo "check-walls: Platform/'s folders include each other in a circle:" >&2
  echo "$circle" | sed 's/^tsort: /  /' >&2
  found=1
fi

exit $found
