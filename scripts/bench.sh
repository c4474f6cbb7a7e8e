#!/usr/bin/env bash
# The benchmark command: builds in Release (build-release/, with debug information
# so that profiles name the source files) and measures the game against the
# reference program (bench/reference), which draws the same frame with direct
# OpenGL ES 3 calls (with the programs as the game's device translates them, and
# with hand-written GLSL of the same programs: what translating costs), and
# against frames that only clear and present. Every figure
# goes to the terminal and to build-release/figures.txt.
#
# Each figure is one function (section_*); add a section by writing one more and
# listing it in the default of BENCH_SECTIONS. Runs are headless (SDL's offscreen
# driver, EGL), with Mesa's shader cache off unless a figure says otherwise.
# Lengths can be changed through the environment:
#   BENCH_CALLGRIND_FRAMES  frames of each callgrind run (20); the mean frame is
#                           taken over the frames after the first 3
#   BENCH_TIMED_FRAMES      frames timed per run (2000), after BENCH_WARMUP_FRAMES (100)
#   BENCH_ROUNDS            interleaved rounds of timed runs (2)
#   BENCH_SIZES             window sizes ("640x480 1280x720")
#   BENCH_ACTORS            actor counts of the scaling scene ("22 100 1000 10000")
#   BENCH_SOAK_FRAMES       frames of the short soak run (3000; 0 leaves it out)
#   BENCH_SECTIONS          the sections to run (default: all, in the order below)
#   BENCH_FIGURES           the text file written (build-release/figures.txt)
#   BENCH_BUILD             0: measure the programs already in build-release/ as they are
#   BENCH_CALLGRIND_REUSE   1: read the callgrind runs of the last invocation again
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-release
figures=${BENCH_FIGURES:-$build/figures.txt}
read -r -a sections <<< "${BENCH_SECTIONS:-machine frame_instructions frame_split frame_times load scaling allocations soak}"
callgrindFrames=${BENCH_CALLGRIND_FRAMES:-20}
callgrindSkipped=3
timedFrames=${BENCH_TIMED_FRAMES:-2000}
warmUpFrames=${BENCH_WARMUP_FRAMES:-100}
rounds=${BENCH_ROUNDS:-2}
read -r -a sizes <<< "${BENCH_SIZES:-640x480 1280x720}"
read -r -a actorCounts <<< "${BENCH_ACTORS:-22 100 1000 10000}"
soakFrames=${BENCH_SOAK_FRAMES:-3000}
programs=(game reference handwritten clear)

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DISABLE=true

# ---- helpers -----------------------------------------------------------------

say() { echo "$*" | tee -a "$figures"; }

build_release() {
  bash scripts/install-deps.sh tests
  cmake --preset bench > /dev/null
  cmake --build --preset bench -j 2 --target quillon quillon_reference quillon_counted \
    quillon_reference_counted quillon_scaling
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

# The command line of a program: game, reference, handwritten (the reference
# program with its hand-written GLSL) or clear (the reference program clearing and
# presenting only); counted: the allocation-counting build.
command_of() {
  local game=$build/game/quillon reference=$build/bench/quillon_reference
  if [ "${2:-}" = counted ]; then
    game=$build/bench/quillon_counted
    reference=$build/bench/quillon_reference_counted
  fi
  case $1 in
    game) echo "$game" ;;
    reference) echo "$reference" ;;
    handwritten) echo "$reference --hand-written" ;;
    clear) echo "$reference --clear-only" ;;
  esac
}

# Runs a program in the folder of a size for some frames; standard error to $3.
run_program() {
  local program=$1 size=$2 log=$3 frames=$4
  shift 4
  (cd "$(run_folder "$size")" && env QUILLON_MAX_FRAMES="$frames" "$@" 2> "$log" > /dev/null)
}

# One callgrind run of a program at a size (every thread), with a dump of the
# counts at the end of each present: the folder's cg.1 holds the start-up up to
# the first presented frame, cg.N frame N.
callgrind_folder() { echo "$build/bench-runs/callgrind/$1-$2"; }

start_callgrind_run() {
  local program=$1 size=$2 dir
  dir=$(callgrind_folder "$program" "$size")
  rm -rf "$dir"
  mkdir -p "$dir"
  # shellcheck disable=SC2046
  run_program "$program" "$size" "$dir/log" "$callgrindFrames" env QUILLON_STATS=1 \
    valgrind --tool=callgrind --callgrind-out-file="$dir/cg" \
    --dump-after='Automation::FrameStatistics::OnFramePresented*' $(command_of "$program")
}

# Every program at every size, two runs at a time (a run is one thread under
# valgrind), once per invocation of this script; each section that reads the
# runs calls this first.
callgrindRunsDone=${BENCH_CALLGRIND_REUSE:-0}
make_callgrind_runs() {
  [ "$callgrindRunsDone" = 0 ] || return 0
  local size program
  for size in "${sizes[@]}"; do
    for program in "${programs[@]}"; do
      while [ "$(jobs -rp | wc -l)" -ge 2 ]; do wait -n || true; done
      start_callgrind_run "$program" "$size" &
    done
  done
  wait
  callgrindRunsDone=1
}

# The dumps of the frames measured: those after the skipped ones.
measured_frames() {
  local dir=$1 frame
  for ((frame = callgrindSkipped + 1; frame <= callgrindFrames; frame++)); do
    echo "$dir/cg.$frame"
  done
}

costs() { python3 "$root/bench/callgrind_costs.py" "$@"; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
ratio4() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", a / b }'; }

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# ---- sections ----------------------------------------------------------------

section_machine() {
  say "date: $(date -u '+%Y-%m-%d %H:%M UTC')"
  say "cpu: $(awk -F ': ' '/^model name/ { print $2; exit }' /proc/cpuinfo) ($(nproc) cores)"
  say "gl: $(cd "$(run_folder 640x480)" && "$build/bench/quillon_reference" --gl-info)"
  say "commit: $(git rev-parse --short HEAD)"
}

# Instructions per frame: the mean of the measured frames of one callgrind run,
# each frame counted from the end of one present to the end of the next (all
# threads), so that start-up and shutdown stay out of it.
section_frame_instructions() {
  make_callgrind_runs
  say ""
  say "== instructions per frame (callgrind, mean of frames $((callgrindSkipped + 1))..$callgrindFrames" \
    "of one run; start-up and shutdown excluded)"
  local size program line
  for size in "${sizes[@]}"; do
    declare -A perFrame=()
    for program in "${programs[@]}"; do
      # shellcheck disable=SC2046
      line=$(costs frames $(measured_frames "$(callgrind_folder "$program" "$size")") | sed -n 1p)
      perFrame[$program]=$(echo "$line" | sed 's/.*instructions\/frame: \([0-9,]*\).*/\1/' | tr -d ,)
      say "$size $program:$line"
    done
    say "$size game/reference: $(ratio "${perFrame[game]}" "${perFrame[reference]}")," \
      "game/clear: $(ratio "${perFrame[game]}" "${perFrame[clear]}")"
    # What the translated programs cost over hand-written ones, to a thousandth of
    # a per cent (the target is at most 1.003).
    say "$size translated/hand-written (game/handwritten):" \
      "$(ratio4 "${perFrame[game]}" "${perFrame[handwritten]}")," \
      "reference/handwritten: $(ratio4 "${perFrame[reference]}" "${perFrame[handwritten]}")"
    unset perFrame
  done
}

# Where a frame goes: the same callgrind runs by part (the program's code by
# source folder, libraries by object), and the GL calls the layer sends per frame
# with its state cache on and off (the level's 22 actors in the scaling scene).
section_frame_split() {
  make_callgrind_runs
  say ""
  say "== where a frame goes (instructions per frame, same runs; inclusive = with all it calls)"
  local size program
  for size in "${sizes[@]}"; do
    for program in game reference handwritten; do
      say "$size $program:"
      # shellcheck disable=SC2046
      costs frames $(measured_frames "$(callgrind_folder "$program" "$size")") | tail -n +2 | tee -a "$figures"
    done
  done
  local filtered unfiltered
  filtered=$(cd "$(run_folder "${sizes[0]}")" && "$build/bench/quillon_scaling" 22 20)
  unfiltered=$(cd "$(run_folder "${sizes[0]}")" && "$build/bench/quillon_scaling" 22 20 --unfiltered)
  say "GL calls the layer sends per frame, 22 actors: with its state cache" \
    "$(echo "$filtered" | grep -o 'gl_calls: [0-9]*, gl_state_changes: [0-9]*')," \
    "without $(echo "$unfiltered" | grep -o 'gl_calls: [0-9]*, gl_state_changes: [0-9]*')"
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

# Wall time from process start to the first presented frame: the frame is
# captured to a file (the same read-back and PNG in both programs), whose time
# marks when it was presented. Prints seconds.
seconds_to_first_frame() {
  local program=$1 size=$2 log=$3 png start
  png=$(mktemp --suffix=.png)
  start=$(date +%s.%N)
  # shellcheck disable=SC2046
  run_program "$program" "$size" "$log" 1 env QUILLON_CAPTURE="1:$png" $(command_of "$program")
  awk -v a="$start" -v b="$(stat -c %.Y "$png")" 'BEGIN { printf "%.3f", b - a }'
  rm -f "$png"
}

# Start-up: process start to the first presented frame. Instructions by stage
# from the callgrind runs' first dump (shader cache off); wall time, median of
# three runs, with Mesa's shader cache off and on (a cache of its own, filled by
# one run first); peak memory of a run of a few frames.
section_load() {
  make_callgrind_runs
  local size=${sizes[0]} program
  say ""
  say "== start-up to the first presented frame ($size)"
  declare -A instructions=()
  for program in game reference; do
    say "$program, instructions (callgrind, shader cache off):"
    : > "$build/load-$program.txt"
    costs load "$(callgrind_folder "$program" "$size")/cg.1" | tee -a "$figures" "$build/load-$program.txt"
    instructions[$program]=$(sed -n 's/.*first presented frame: \([0-9,]*\)/\1/p' "$build/load-$program.txt" | tr -d ,)
  done
  say "game/reference, instructions: $(ratio "${instructions[game]}" "${instructions[reference]}")"
  local cache log runs seconds
  log=$(mktemp)
  declare -A wall=() peak=()
  for cache in off on; do
    for program in game reference; do
      if [ "$cache" = on ]; then
        export MESA_SHADER_CACHE_DISABLE=false MESA_SHADER_CACHE_DIR=$build/bench-runs/mesa-cache-$program
        rm -rf "$MESA_SHADER_CACHE_DIR"
        seconds_to_first_frame "$program" "$size" "$log" > /dev/null
      fi
      runs=""
      for _ in 1 2 3; do runs+="$(seconds_to_first_frame "$program" "$size" "$log") "; done
      seconds=$(echo "$runs" | tr ' ' '\n' | grep . | median)
      wall[$program-$cache]=$seconds
      say "$program, shader cache $cache: $seconds s (runs: $runs)"
      export MESA_SHADER_CACHE_DISABLE=true
      unset MESA_SHADER_CACHE_DIR
    done
    say "game/reference, shader cache $cache: $(ratio "${wall[game-$cache]}" "${wall[reference-$cache]}")"
  done
  for program in game reference; do
    # shellcheck disable=SC2046
    run_program "$program" "$size" "$log" 10 /usr/bin/time -f "peak: %M" $(command_of "$program")
    peak[$program]=$(sed -n 's/^peak: //p' "$log")
    say "$program, peak resident memory over 10 frames: $((peak[$program] / 1024)) MiB"
  done
  say "game/reference, peak memory: $(ratio "${peak[game]}" "${peak[reference]}")"
  rm -f "$log"
}

# Scaling: the level's scene grown to more actors (bench/scaling), each loading
# its own material; frames enough for a steady median at each count.
section_scaling() {
  local size=${sizes[0]} actors frames
  say ""
  say "== scaling ($size; medians over the frames after the first tenth; wall time, rough)"
  declare -A line=()
  for actors in "${actorCounts[@]}"; do
    frames=$((actors >= 10000 ? 20 : actors >= 1000 ? 60 : 200))
    line[$actors]=$(cd "$(run_folder "$size")" && "$build/bench/quillon_scaling" "$actors" "$frames")
    say "$frames frames: ${line[$actors]}"
  done
  # Flatness: what each further actor costs between successive counts (the
  # per-actor figures above still carry the frame's fixed costs).
  local previous="" update frame
  for actors in "${actorCounts[@]}"; do
    if [ -n "$previous" ]; then
      update=$(awk -v a="$(field_of "${line[$previous]}" update_us)" \
        -v b="$(field_of "${line[$actors]}" update_us)" -v n=$((actors - previous)) \
        'BEGIN { printf "%.1f", (b - a) * 1000 / n }')
      frame=$(awk -v a="$(field_of "${line[$previous]}" frame_ms)" \
        -v b="$(field_of "${line[$actors]}" frame_ms)" -v n=$((actors - previous)) \
        'BEGIN { printf "%.2f", (b - a) * 1000 / n }')
      say "each actor from $previous to $actors: update $update ns, frame $frame us"
    fi
    previous=$actors
  done
}

# The value of "NAME: VALUE" in a line of such fields.
field_of() { echo "$1" | sed -n "s/.*$2: \([0-9.]*\).*/\1/p"; }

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

# A short soak: scripts/soak.sh on the release build (the long one, 100,000
# frames, is run on its own).
section_soak() {
  [ "$soakFrames" -gt 0 ] || return 0
  say ""
  say "== soak ($soakFrames frames, scripts/soak.sh on the release build)"
  SOAK_GAME_DIR=$build/game bash scripts/soak.sh "$soakFrames" 2> /dev/null | tee -a "$figures" ||
    say "soak: failed (run scripts/soak.sh to see why)"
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
