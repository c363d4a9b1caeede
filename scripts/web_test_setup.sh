#!/usr/bin/env bash
# Installs what the browser tests need: Debian's chromium and Node.js (and npm where the
# machine's Node.js came without it), then puppeteer-core as package-lock.json pins it. No
# browser of its own is downloaded: the tests drive the chromium on PATH.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
kelmo_setup "${KELMO_WEB_TEST_PACKAGES[@]}"
command -v npm >/dev/null || kelmo_setup npm
# puppeteer-core downloads nothing when it installs; the variable only makes sure of it.
PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund
