# Sourced, not run: builds libraries from Debian's own source packages for
# another target than this machine (the browser, Windows), shared by
# web-libraries.sh and build-windows.sh. Each library lands in
# <cache>/<package>-<version>/{include,lib}, keyed by the version of the native
# package installed (so every build uses the same release); a folder already
# built is kept, so a second run costs nothing.
libraries_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
libraries_jobs=$(( $(nproc) < 2 ? $(nproc) : 2 ))

source_version() { dpkg-query -W -f '${source:Version}' "$1"; }

# Compiles the given C files (paths relative to the current folder) with the C
# compiler CC into objects/ and archives them with AR; stops at the first
# failing file.
compile_into() {
  local archive=$1 cc=$2 ar=$3 flags=$4
  shift 4
  mkdir -p objects
  printf '%s\n' "$@" | xargs -P "$libraries_jobs" -I{} sh -c \
    'o=objects/$(echo "{}" | tr / _).o; '"$cc $flags"' -c "{}" -o "$o" || exit 255'
  "$ar" rcs "$archive" objects/*.o
}

fetch() {  # package version work → prints the unpacked source folder
  local package=$1 version=$2 work=$3
  bash "$libraries_here/web-sources.sh" "$work" "$package=$version"
  find "$work" -mindepth 1 -maxdepth 1 -type d -name "${package}-*" | head -n 1
}

# Lua 5.2's static library (the interpreter and compiler programs left out).
# Usage: build_lua CACHE CC AR MULTIARCH FLAGS, where MULTIARCH names the
# target in Debian's luaconf.h (the folder of Lua's C modules). A library built
# with another compiler or other flags is built again.
build_lua() {
  local cache cc=$2 ar=$3 multiarch=$4 flags=$5
  cache=$(realpath -m "$1")
  local version target work src
  version=$(source_version liblua5.2-dev)
  target=$cache/lua5.2-$version
  [ -f "$target/lib/liblua.a" ] && [ "$(cat "$target/built-with" 2> /dev/null)" = "$cc $flags" ] &&
    return 0
  echo "Building Lua $version for $multiarch"
  mkdir -p "$cache"
  work=$(mktemp -d "$cache/work.XXXXXX")
  src=$(fetch lua5.2 "$version" "$work")
  (
    cd "$src/src"
    echo "#define DEB_HOST_MULTIARCH \"$multiarch\"" > lua5.2-deb-multiarch.h
    files=()
    for file in *.c; do
      case "$file" in lua.c | luac.c) ;; *) files+=("$file") ;; esac
    done
    compile_into liblua.a "$cc" "$ar" "$flags" "${files[@]}"
    mkdir -p "$work/out/include" "$work/out/lib"
    cp lua.h lua.hpp luaconf.h lualib.h lauxlib.h lua5.2-deb-multiarch.h "$work/out/include/"
    cp liblua.a "$work/out/lib/"
    echo "$cc $flags" > "$work/out/built-with"
  )
  rm -rf "$target" && mv "$work/out" "$target" && rm -rf "$work"
}
