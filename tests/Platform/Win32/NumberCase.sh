#!/usr/bin/env bash
# The C runtime's number routines and Lua's numbers after a Direct3D 9 device
# lowered the x87 unit's precision (NumberCases.cpp): the x86 program's lines at
# 24-bit precision are its lines at the start-up precision, bit for bit, and
# those are the x64 program's lines, numbers within 1e-12 of each other (x64's
# pow is another implementation, a few hundred units in the last place apart at
# most; 24-bit precision is a hundred thousand times further off).
# Usage: NumberCase.sh NAME WINDOWS_BUILD WORK
set -euo pipefail
name=$1 windows_build=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/Wine.sh"
program() { echo "$windows_build/$1/tests/number_cases.exe"; }
wine_require x64 "$(program x64)"
wine_require x86 "$(program x86)"

wine_template "$work/prefix"
folder=$work/$name
wine_prefix "$work/prefix" "$folder/prefix"
run() {  # OUT ARCH [ARGUMENT]
  local out=$1 arch=$2
  shift 2
  wine_run "$folder/$out" "$(program "$arch")" "$@"
  [ "$wine_status" = 0 ] || { echo "$out: ended with $wine_status" >&2; cat "$folder/$out.stderr" >&2; exit 1; }
}
run x64 x64
run x86 x86
run x86-24 x86 24
wine_cleanup
python3 "$here/CompareNumbers.py" "$folder/x86-24.stdout" "$folder/x86.stdout" 0
python3 "$here/CompareNumbers.py" "$folder/x86.stdout" "$folder/x64.stdout" 1e-12
rm -rf "$folder/prefix"
