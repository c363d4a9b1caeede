#!/usr/bin/env bash
# Formatting and clang-tidy over every C++ file of ours. clang-tidy reads the compile commands
# of a clang build with the tests and the fuzz targets, configured in build/lint (or the build
# directory given) if it has none yet; nothing is compiled. Fails on any difference or warning.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build/lint}
jobs=${LINT_JOBS:-4}

mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
echo "clang-format: ${#files[@]} files"
clang-format --dry-run -Werror "${files[@]}"

if [ ! -f "$build/compile_commands.json" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKELMO_TESTS=ON -DKELMO_FUZZ=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
fi
ours="^$root/(platform|state|store|game|shell|app|tests|bench|tools)/"
echo "clang-tidy: the sources in $build/compile_commands.json"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
run-clang-tidy -quiet -j "$jobs" -p "$build" -header-filter="$ours" "$ours" 2>&1 |
  sed 's/\x1b\[[0-9;]*m//g' >"$log" || true
# A header's finding is reported once for each file that includes it.
findings=$(grep -E ': (warning|error): ' "$log" | sort -u || true)
if [ -n "$findings" ]; then
  grep -vE '^(clang-tidy|[0-9]+ warnings? generated|Suppressed|Use -header-filter|Error while)' "$log" |
    awk '!seen[$0]++'
  echo "$(wc -l <<<"$findings") clang-tidy findings"
  exit 1
fi
echo "clean"
