#!/usr/bin/env bash
# What players get carries no test seam and no device-call log (Platform/TestSeam.cmake):
# the game as the player's build installs it (build-player/, what the .deb holds),
# the quillon.exe of each Windows zip (build-windows/, the installer's same file) and
# the browser's quillon.wasm (build/web/site/) name none of the seam's functions and
# hold none of its texts.
#
#   bash scripts/check-no-test-seam.sh
#
# Builds the player's build first. The Windows zips and the browser's site come from
# scripts/build-windows.sh and scripts/build-web.sh (run-tests.sh runs both); one
# that is missing fails the check, naming it.
set -euo pipefail
cd "$(dirname "$0")/.."

# The seam's and the log's functions as `nm -C` names them, and texts only they hold.
seam_names='TestSeam::|SeamInput|(Direct3D9|D3DX)::(IsLogging|LogCall|LabelOf|RegisterLabel|ForgetLabel)[[(]|ForcedToFail|Platform::CallFails'
seam_texts='made to fail by the test seam'
# A function every build of the game defines: without it the file names no
# functions at all (stripped), and finding none of the seam's would prove nothing.
known_name='^T D3DXGetShaderConstantTable([(@]|$)'

found=0
fail() {
  echo "check-no-test-seam: $*" >&2
  found=1
}

texts_in() {  # texts_in <file>: the seam's texts the file holds, one a line
  grep -a -o -E "$seam_texts" "$1" | sort -u || true
}

check_program() {  # check_program <what> <nm> <file>
  local what=$1 nm=$2 file=$3 symbols hits texts
  [ -f "$file" ] || { fail "$what: $file is missing"; return; }
  symbols=$("$nm" -C "$file" | sed -E 's/^[0-9a-f]+ //; s/^ +//')
  if ! grep -q -E "$known_name" <<< "$symbols"; then
    fail "$what: $file names no D3DXGetShaderConstantTable: no symbols to check"
    return
  fi
  hits=$(grep -E "$seam_names" <<< "$symbols" || true)
  texts=$(texts_in "$file")
  [ -z "$hits" ] || fail "$what: the test seam is linked in:"$'\n'"$hits"
  [ -z "$texts" ] || fail "$what: the test seam's texts are in it:"$'\n'"$texts"
  if [ -z "$hits$texts" ]; then
    echo "$what: $(wc -l <<< "$symbols") symbols, none of the test seam's or the call log's"
  fi
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

bash scripts/build.sh > /dev/null
cmake --install build-player --prefix "$scratch/installed" > /dev/null
check_program "installed game" nm "$scratch/installed/libexec/quillon/quillon"

for arch in x86 x64; do
  case "$arch" in
    x86) triple=i686-w64-mingw32 ;;
    x64) triple=x86_64-w64-mingw32 ;;
  esac
  zip=$(ls build-windows/quillon-*-"$arch".zip 2> /dev/null | head -n 1 || true)
  if [ -z "$zip" ]; then
    fail "Windows $arch: no build-windows/quillon-*-$arch.zip (bash scripts/build-windows.sh)"
    continue
  fi
  mkdir -p "$scratch/$arch"
  # Python's zip module, which the tests' packages already bring (unzip is not among them).
  python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extract("quillon.exe", sys.argv[2])' \
    "$zip" "$scratch/$arch"
  check_program "Windows $arch ($(basename "$zip"))" "$triple-nm" "$scratch/$arch/quillon.exe"
done

# WebAssembly keeps no names for nm; the texts tell.
wasm=build/web/site/quillon.wasm
if [ ! -f "$wasm" ]; then
  fail "browser: no $wasm (bash scripts/build-web.sh)"
else
  texts=$(texts_in "$wasm")
  if [ -n "$texts" ]; then
    fail "browser: the test seam's texts are in $wasm:"$'\n'"$texts"
  else
    echo "browser ($wasm): none of the test seam's texts"
  fi
fi

exit $found
