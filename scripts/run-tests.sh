#!/usr/bin/env bash
# Installs what is missing, builds (natively, for the browser and for Windows),
# and runs every test through CTest, the browser's and Windows' (under Wine) included.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh checked
bash scripts/build-web.sh
bash scripts/web-test-driver.sh
bash scripts/build-windows.sh
QUILLON_REQUIRE_WEB=1 QUILLON_REQUIRE_WINDOWS=1 ctest --test-dir build --output-on-failure -j "$(nproc)" "$@"
