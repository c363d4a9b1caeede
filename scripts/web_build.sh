#!/usr/bin/env bash
# Builds the browser version with Debian's emscripten (installed when missing): the page in
# build/web/page/, all of it and nothing else there, ready for any static web server.
#   [KELMO_BUILD_ID=NAME] scripts/web_build.sh [JOBS]
# KELMO_BUILD_ID names the build, as the page reports it (the version and git's commit when
# unset). Used by ./web and ./test, so the page served and the page tested are built the same way.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
kelmo_setup "${KELMO_WEB_PACKAGES[@]}"
# emcc finds its JavaScript parser through Debian's node modules even under another node.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S . -B build/web -DCMAKE_BUILD_TYPE=Release -DKELMO_BUILD_ID="${KELMO_BUILD_ID:-}" >/dev/null
cmake --build build/web -j"${1:-4}"
