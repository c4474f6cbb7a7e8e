#!/usr/bin/env bash
# Installs the browser tests' driver, puppeteer-core (which downloads no
# browser: the tests give it Debian's Chromium), into build/web-driver/.
# 24.10 is a release that still runs on Debian 12's Node.js 18.
set -euo pipefail
cd "$(dirname "$0")/.."
version=24.10.0
driver=build/web-driver
installed=$(node -p "require('./$driver/node_modules/puppeteer-core/package.json').version" 2>/dev/null || true)
[ "$installed" = "$version" ] && exit 0
echo "Installing the browser tests' driver (puppeteer-core $version)"
npm install --prefix "$driver" --no-save --no-package-lock --no-audit --no-fund --loglevel=error \
  "puppeteer-core@$version"
