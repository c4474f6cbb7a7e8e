#!/usr/bin/env bash
# The benchmark command: builds in Release (build-release/) and measures the game
# against the reference program (bench/reference), which draws the same frame
# with direct OpenGL ES 3 calls, and against frames that only clear and present.
# Every figure goes to the terminal and to build-release/figures.txt.
#
# Each figure is one function (section_*); add a section by writing one more and
# listing it at the bottom. Runs are headless (SDL's offscreen driver, EGL), with
# Mesa's shader cache off. Lengths can be changed through the environment:
#   BENCH_CALLGRIND_FRAMES  two frame counts for the instruction counts ("40 120")
#   BENCH_TIMED_FRAMES      frames timed per run (2000), after BENCH_WARMUP_FRAMES (100)
#   BENCH_ROUNDS            interleaved rounds of timed runs (2)
#   BENCH_SIZES             window sizes ("640x480 1280x720")
#   BENCH_SECTIONS          the sections to run ("machine frame_instructions frame_times allocations")
#   BENCH_FIGURES           the text file written (build-release/figures.txt)
#   BENCH_BUILD             0: measure the programs already in build-release/ as they are
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-release
figures=${BENCH_FIGURES:-$build/figures.txt}
read -r -a sections <<< "${BENCH_SECTIONS:-machine frame_instructions frame_times allocations}"
read -r -a callgrindFrames <<< "${BENCH_CALLGRIND_FRAMES:-40 120}"
timedFrames=${BENCH_TIMED_FRAMES:-2000}
warmUpFrames=${BENCH_WARMUP_FRAMES:-100}
rounds=${BENCH_ROUNDS:-2}
read -r -a sizes <<< "${BENCH_SIZES:-640x480 1280x720}"
programs=(game reference clear)

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DISABLE=true

# ---- helpers -----------------------------------------------------------------

say() { echo "$*" | tee -a "$figures"; }

build_release() {
  bash scripts/install-deps.sh
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release > /dev/null
  cmake --build "$build" -j 2 --target quillon quillon_reference quillon_counted \
    quillon_reference_counted
}

# A folder per size, run in as the game is: data/ and a settings.ini.
run_folder() {
  local size=$1 folder=$build/bench-runs/$1
  mkdir -p "$folder"
  ln -sfn "$build/game/data" "$folder/data"
  # fullscreen too: without it the game reads the file again at every size query.
  printf 'width = %s\nheight = %s\nfullscreen = false\n' "${size%x*}" "${size#*x}" > "$folder/settings.ini"
  echo "$folder"
}

# The command line of a program: game, reference or clear (the reference
# program clearing and presenting only); counted: the allocation-counting build.
command_of() {
  local game=$build/game/quillon reference=$build/bench/quillon_reference
  if [ "${2:-}" = counted ]; then
    game=$build/bench/quillon_counted
    reference=$build/bench/quillon_reference_counted
  fi
  case $1 in
    game) echo "$game" ;;
    reference) echo "$reference" ;;
    clear) echo "$reference --clear-only" ;;
  esac
}

# Runs a program in the folder of a size for some frames; standard error to $3.
run_program() {
  local program=$1 size=$2 log=$3 frames=$4
  shift 4
  (cd "$(run_folder "$size")" && env QUILLON_MAX_FRAMES="$frames" "$@" 2> "$log" > /dev/null)
}

# Instructions of a whole run under callgrind (every thread).
instructions_of_run() {
  local program=$1 size=$2 frames=$3 log
  log=$(mktemp)
  # shellcheck disable=SC2046
  run_program "$program" "$size" "$log" "$frames" valgrind --tool=callgrind \
    --callgrind-out-file=/dev/null $(command_of "$program")
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$log"
  rm -f "$log"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# ---- sections ----------------------------------------------------------------

section_machine() {
  say "date: $(date -u '+%Y-%m-%d %H:%M UTC')"
  say "cpu: $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1) ($(nproc) cores)"
  say "gl: $(cd "$(run_folder 640x480)" && "$build/bench/quillon_reference" --gl-info)"
  say "commit: $(git rev-parse --short HEAD)"
}

# Instructions per frame: whole runs of two lengths under callgrind, the
# difference divided by the difference in frames (start-up and shutdown drop out).
section_frame_instructions() {
  local first=${callgrindFrames[0]} second=${callgrindFrames[1]}
  say ""
  say "== instructions per frame (callgrind, runs of $first and $second frames)"
  local size program a b
  for size in "${sizes[@]}"; do
    declare -A perFrame=()
    for program in "${programs[@]}"; do
      a=$(instructions_of_run "$program" "$size" "$first")
      b=$(instructions_of_run "$program" "$size" "$second")
      perFrame[$program]=$(( (b - a) / (second - first) ))
      say "$size $program: $((perFrame[$program])) instructions/frame (runs: $a, $b)"
    done
    say "$size game/reference: $(ratio "${perFrame[game]}" "${perFrame[reference]}")," \
      "game/clear: $(ratio "${perFrame[game]}" "${perFrame[clear]}")"
    unset perFrame
  done
}

# Frame times: median and 90th percentile over $timedFrames frames after a
# warm-up, from QUILLON_STATS; the programs take turns, round after round.
section_frame_times() {
  say ""
  say "== frame time (QUILLON_STATS, $timedFrames frames after $warmUpFrames, $rounds interleaved rounds)"
  local results round size program log line
  results=$(mktemp)
  for round in $(seq "$rounds"); do
    for size in "${sizes[@]}"; do
      for program in "${programs[@]}"; do
        log=$(mktemp)
        # shellcheck disable=SC2046
        run_program "$program" "$size" "$log" $((timedFrames + warmUpFrames)) \
          env QUILLON_STATS="$warmUpFrames" $(command_of "$program")
        line=$(grep '^frames: ' "$log" | tail -1)
        rm -f "$log"
        say "round $round $size $program: $line"
        echo "$size $program $(echo "$line" | sed 's/.*p50_ms: \([0-9.]*\), p90_ms: \([0-9.]*\)/\1 \2/')" >> "$results"
      done
    done
  done
  local p50 p90
  for size in "${sizes[@]}"; do
    declare -A median50=()
    for program in "${programs[@]}"; do
      p50=$(awk -v s="$size" -v p="$program" '$1 == s && $2 == p { print $3 }' "$results" | median)
      p90=$(awk -v s="$size" -v p="$program" '$1 == s && $2 == p { print $4 }' "$results" | median)
      median50[$program]=$p50
      say "$size $program: median of rounds p50 $p50 ms, p90 $p90 ms"
    done
    say "$size game/reference (p50): $(ratio "${median50[game]}" "${median50[reference]}")"
    unset median50
  done
  rm -f "$results"
}

# Heap allocations per frame in the steady state: the counting builds (a
# replaced global allocator) at two run lengths, the difference per frame.
section_allocations() {
  local first=200 second=600 size=${sizes[0]}
  say ""
  say "== heap allocations per frame ($size, runs of $first and $second frames)"
  local program log aNew aMalloc bNew bMalloc
  for program in game reference; do
    log=$(mktemp)
    # shellcheck disable=SC2046
    run_program "$program" "$size" "$log" "$first" $(command_of "$program" counted)
    read -r aNew aMalloc < <(sed -n 's/^allocations: new \([0-9]*\), malloc \([0-9]*\)/\1 \2/p' "$log")
    run_program "$program" "$size" "$log" "$second" $(command_of "$program" counted)
    read -r bNew bMalloc < <(sed -n 's/^allocations: new \([0-9]*\), malloc \([0-9]*\)/\1 \2/p' "$log")
    rm -f "$log"
    say "$program: operator new $(ratio $((bNew - aNew)) $((second - first)))/frame," \
      "malloc (driver included) $(ratio $((bMalloc - aMalloc)) $((second - first)))/frame"
  done
}

# ---- the command -------------------------------------------------------------

[ "${BENCH_BUILD:-1}" = 0 ] || build_release
mkdir -p "$build"
: > "$figures"
for section in "${sections[@]}"; do
  "section_$section"
done
say ""
say "figures written to $figures"
