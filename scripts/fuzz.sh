#!/usr/bin/env bash
# Builds the fuzzers (clang with the sanitizers, in build-asan/) and runs each
# for a bounded time, one after another at low priority.
#
#   bash scripts/fuzz.sh [SECONDS] [NAME...]
#
# SECONDS per fuzzer (default 60); NAMEs among the parsers on memory
# (texture_bytes, mesh_bytes, wav, lua_chunk, recording, automation,
# constanttable, bytecode) and the whole scenes (mesh, texture, shader, material, settings,
# sound); default all. A parser's new inputs that add coverage are merged into its
# committed corpus, fuzz/seeds/NAME, so that the next run starts where this one
# stopped. FUZZ_FLAGS adds libFuzzer
# flags. New inputs go to build-asan/fuzz/work/NAME (the seeds stay as built),
# findings (crash-*, leak-*, timeout-*, oom-*; slow-unit-* are only noted) to
# build-asan/fuzz/findings/NAME,
# the whole output to build-asan/fuzz/logs/NAME.log. Exits 1 if any fuzzer
# found something (or its findings folder holds an earlier finding). To go on
# past findings: FUZZ_FLAGS="-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1".
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
names=("$@")
[ ${#names[@]} -eq 0 ] &&
  names=(texture_bytes mesh_bytes wav lua_chunk recording automation constanttable bytecode
    mesh texture shader material settings sound)

bash scripts/install-deps.sh tests
cmake --preset sanitized > /dev/null
cmake --build --preset sanitized -j "$(nproc)" --target fuzz_seeds "${names[@]/#/fuzz_}"

# Absolute paths: the fuzzers work in scratch folders of their own.
fuzz=$PWD/build-asan/fuzz
status=0
for name in "${names[@]}"; do
  mkdir -p "$fuzz/work/$name" "$fuzz/findings/$name" "$fuzz/logs"
  log=$fuzz/logs/$name.log
  # close_fd_mask=2: the loaders' own words (message boxes on standard error)
  # stay out of the log; libFuzzer's and the sanitizers' reports do not.
  corpus=$fuzz/corpus/$name
  [ -d "$corpus" ] || corpus=$PWD/fuzz/seeds/$name
  # shellcheck disable=SC2086
  if nice "$fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 \
      -close_fd_mask=2 -print_final_stats=1 -artifact_prefix="$fuzz/findings/$name/" \
      ${FUZZ_FLAGS:-} "$fuzz/work/$name" "$corpus" > "$log" 2>&1 &&
    ! ls "$fuzz/findings/$name" | grep -qv '^slow-unit-'; then
    result=clean
  else
    result="FOUND SOMETHING (see $log and $fuzz/findings/$name)"
    status=1
  fi
  # The final statistics, or with -fork the last progress line ("#123: cov: ...").
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  [ -n "$runs" ] || runs=$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#' || true)
  coverage=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1 || true)
  echo "fuzz_$name: ${seconds}s, ${runs:-?} executions, ${coverage:-no coverage line}: $result"
  # Into the committed seeds whichever corpus the run started from: a built one
  # (the seed maker's) would otherwise keep the run's finds out of them for good.
  seeds=$PWD/fuzz/seeds/$name
  if [ -d "$seeds" ]; then
    "$fuzz/fuzz_$name" -merge=1 "$seeds" "$fuzz/work/$name" > "$fuzz/logs/$name-merge.log" 2>&1 || true
  fi
done
exit $status
