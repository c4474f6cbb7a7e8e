#!/usr/bin/env bash
# Builds everything with AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer, and libFuzzer's instrumentation (clang, into build-asan/), and
# runs the whole suite there: every test, the end-to-end runs, and each fuzzer
# over its seed corpus. Prints how long the build and the run took.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh tests
start=$(date +%s)
cmake --preset sanitized > /dev/null
cmake --build --preset sanitized -j "$(nproc)"
built=$(date +%s)
ctest --test-dir build-asan --output-on-failure -j "$(nproc)" "$@"
echo "sanitizer build: $((built - start)) s, suite: $(($(date +%s) - built)) s"
