#!/usr/bin/env bash
# Fails, naming each place, when a tracked C or C++ file is not in the house
# format (.clang-format at the top of the tree).
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z -- '*.c' '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
