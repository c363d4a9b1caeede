#!/usr/bin/env bash
# Runs one browser test file with Node's test runner, in headless chromium.
# Exits 77 (skipped) when node, chromium or puppeteer-core is missing (scripts/web_test_setup.sh
# installs them), or when the page to test has not been built; fails instead with
# KELMO_REQUIRE_WEB=1.
# usage: run_web_test.sh TEST.mjs XWD_TEXT XWD_PIXELS [NAME=VALUE...]
set -uo pipefail
test_file=$1 xwd_text=$2 xwd_pixels=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# ./test sets KELMO_REQUIRE_WEB=1 once it has installed everything: then a skip is a failure.
skip() {
  if [ "${KELMO_REQUIRE_WEB:-}" = 1 ]; then
    echo "FAIL: $* (KELMO_REQUIRE_WEB=1)"
    exit 1
  fi
  echo "SKIP: $*"
  exit 77
}
command -v node >/dev/null || skip "node is not installed (Debian package nodejs)"
chromium=${KELMO_CHROMIUM:-$(command -v chromium || command -v chromium-browser)}
[ -n "$chromium" ] || skip "chromium is not installed (Debian package chromium)"
[ -d "$root/node_modules/puppeteer-core" ] || skip "puppeteer-core is not installed (scripts/web_test_setup.sh)"
for setting in "$@"; do
  case $setting in
    KELMO_WEB_ROOT=*|KELMO_WEB_NEXT=*) [ -f "${setting#*=}/sw.js" ] || skip "no page in ${setting#*=} (./web builds it)" ;;
  esac
  export "${setting?}"
done
export KELMO_CHROMIUM=$chromium KELMO_XWD_TEXT=$xwd_text KELMO_XWD_PIXELS=$xwd_pixels
exec node --test --test-concurrency=1 "$here/$test_file"
