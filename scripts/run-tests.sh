#!/usr/bin/env bash
# Installs what is missing, builds (natively, for the browser and for Windows),
# and runs every test through CTest, the browser's and Windows' (under Wine) included.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh checked
bash scripts/build-web.sh
bash scripts/web-test-driver.sh
bash scripts/build-windows.sh
rm -f build/conformance-differences-*.txt
report=$PWD/build/test-report.xml
status=0
QUILLON_REQUIRE_WEB=1 QUILLON_REQUIRE_WINDOWS=1 ctest --test-dir build --output-on-failure \
  --output-junit "$report" -j "$(nproc)" "$@" || status=$?
# The facts where the stand-in does not yet answer as the real API (tests/Platform/Win32/).
for differences in build/conformance-differences-*.txt; do
  [ -f "$differences" ] && cat "$differences"
done
# The tests CTest skipped (the x86 Wine cases on a machine that runs no 32-bit
# programs, say) are named with their reasons in the last lines.
[ -f "$report" ] && python3 scripts/skipped-tests.py "$report"
exit $status
