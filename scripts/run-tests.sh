#!/usr/bin/env bash
# Installs what is missing, builds (natively and for the browser), and runs
# every test through CTest, the browser's included.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
bash scripts/build-web.sh
bash scripts/web-test-driver.sh
QUILLON_REQUIRE_WEB=1 ctest --test-dir build --output-on-failure -j "$(nproc)" "$@"
