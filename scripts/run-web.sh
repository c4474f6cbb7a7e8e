#!/usr/bin/env bash
# Installs what is missing, builds the game for web browsers and serves it on
# this machine only (127.0.0.1), compressed as a static host should serve it
# (scripts/serve-web.py); open the printed address in a browser.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-web.sh
port=${PORT:-8080}
echo "Serving the game (Ctrl+C stops) at"
exec python3 scripts/serve-web.py build/web/site "$port"
