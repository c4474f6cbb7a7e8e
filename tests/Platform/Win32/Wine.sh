# Sourced by the Windows tests: running Windows programs under Wine, each test
# in a prefix and an X server of its own, so that tests run in parallel.
#
# A prefix is made once per build folder (wine_template) and each test gets a
# copy of it (wine_prefix): the files hard-linked, the registry copied, since
# only the registry is rewritten in place. Wine's output always goes to files:
# a wineserver that outlives its program would hold a pipe open.

# No dialogs offering Mono or Gecko; no sound device, so sound fails quietly; no
# d3dx9_43.dll, which no Windows release has, so every case proves the game needs none.
export WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv,winepulse.drv=;d3dx9_43=d"
export WINEDEBUG=${WINEDEBUG:--all}
# No person answers: the game ends at once on a message box it has no answer
# for, and when it stops presenting (Platform/Win32/README.md, the automation).
export QUILLON_UNATTENDED=1
# A 64-bit Windows: Wine's 64-bit loader runs 64-bit programs itself and hands
# 32-bit ones to the 32-bit loader; Debian's `wine` script would pick the 32-bit
# loader for everything, which fails where the kernel runs no 32-bit programs.
# QUILLON_WINE_WINDOWS=32 asks for a 32-bit Windows instead: the 32-bit loader
# runs everything there, in prefixes of that kind (wine_prefix_name).
if [ "${QUILLON_WINE_WINDOWS:-64}" = 32 ]; then
  export WINEARCH=win32 WINELOADER=/usr/lib/wine/wine
  wine_prefix_name=prefix-win32
else
  export WINEARCH=win64 WINELOADER=/usr/lib/wine/wine64
  wine_prefix_name=prefix
fi
wine() { "$WINELOADER" "$@"; }

# Whether this machine can run 32-bit Windows programs: 32-bit Wine installed
# and a kernel that runs 32-bit Linux programs.
wine_runs_32bit() { /usr/lib/wine/wine --version > /dev/null 2>&1; }

# Programs under Wine get at most this long: only a safety net for a program
# that hangs, far beyond what a run takes on a loaded machine.
wine_timeout=${QUILLON_WINE_TIMEOUT:-600}

wine_x_pid=""
wine_cleanup() {
  if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
    wineserver -k > /dev/null 2>&1 || true
  fi
  if [ -n "$wine_x_pid" ]; then
    kill "$wine_x_pid" 2> /dev/null || true
    wait "$wine_x_pid" 2> /dev/null || true
    wine_x_pid=""
  fi
}
trap wine_cleanup EXIT

# Starts an X server of this test's own on a free display and sets DISPLAY.
wine_start_x() {
  local fifo display
  fifo=$(mktemp -u "${TMPDIR:-/tmp}/quillon-x.XXXXXX")
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3> "$fifo" \
    > /dev/null 2>&1 &
  wine_x_pid=$!
  read -r display < "$fifo"
  rm -f "$fifo"
  export DISPLAY=:$display
}

# Makes the shared prefix FOLDER if it is not there yet: booted, with a virtual
# desktop set in its registry (without a window manager DestroyWindow otherwise
# waits for one). A lock keeps two tests from making it at once.
wine_template() {
  local folder=$1
  mkdir -p "$(dirname "$folder")"
  (
    flock 9
    [ "$(cat "$folder/ready" 2> /dev/null)" = "$(wine --version)" ] && exit 0
    rm -rf "$folder"
    export WINEPREFIX=$folder
    wine_start_x
    local key='HKCU\Software\Wine\Explorer'
    timeout "$wine_timeout" "$WINELOADER" wineboot -i > "$folder.log" 2>&1 &&
      wine reg add "$key" /v Desktop /d Default /f >> "$folder.log" 2>&1 &&
      wine reg add "$key\\Desktops" /v Default /d 1024x768 /f >> "$folder.log" 2>&1 &&
      wineserver -w
    local status=$?
    wine_cleanup
    [ $status -eq 0 ] || { echo "Wine: could not make the prefix (see $folder.log)" >&2; exit 1; }
    wine --version > "$folder/ready"
  ) 9> "$folder.lock"
}

# Sets WINEPREFIX to a fresh copy of the shared prefix TEMPLATE at FOLDER.
wine_prefix() {
  local template=$1 folder=$2
  rm -rf "$folder"
  mkdir -p "$(dirname "$folder")"
  cp -al "$template" "$folder"
  local registry
  for registry in "$template"/*.reg; do
    cp --remove-destination "$registry" "$folder/"
  done
  export WINEPREFIX=$folder
}

# Runs `wine ARGS...` with its output in OUT.stdout and OUT.stderr, in the
# current folder; sets wine_status to its exit code (124 when it timed out).
wine_run() {
  local out=$1
  shift
  wine_status=0
  timeout --kill-after=20 "$wine_timeout" "$WINELOADER" "$@" > "$out.stdout" 2> "$out.stderr" ||
    wine_status=$?
}

# The checks every test makes before it needs Wine: exits 77 (skipped) when the
# Windows build of ARCH is missing (a failure under QUILLON_REQUIRE_WINDOWS=1)
# or when this machine cannot run that architecture's programs.
wine_require() {
  local arch=$1 file=$2
  if [ ! -f "$file" ]; then
    echo "No $file: run scripts/build-windows.sh first" >&2
    [ "${QUILLON_REQUIRE_WINDOWS:-0}" = 1 ] && exit 1
    exit 77
  fi
  if [ "$arch" = x86 ] && ! wine_runs_32bit; then
    echo "This machine runs no 32-bit programs (32-bit Wine or the kernel's support missing)" >&2
    exit 77
  fi
}

# Waits until every program of this prefix has ended.
wine_wait() {
  timeout --kill-after=20 "$wine_timeout" wineserver -w || true
}
