#!/usr/bin/env bash
# Builds the browser version in build/web with Debian's emscripten (installed when missing):
#   scripts/web_build.sh [JOBS]
# Used by ./web and ./test, so the page served and the page tested are built the same way.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
kelmo_setup "${KELMO_WEB_PACKAGES[@]}"
# emcc finds its JavaScript parser through Debian's node modules even under another node.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S . -B build/web -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/web -j"${1:-4}"
