#!/usr/bin/env bash
# Installs what is missing, builds the game for web browsers and serves it on
# this machine only (127.0.0.1); open the printed address in a browser.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-web.sh
port=${PORT:-8080}
echo "Serving the game at http://127.0.0.1:$port/ (Ctrl+C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web/site
