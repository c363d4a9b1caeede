#!/usr/bin/env bash
# Every test that ctest lists is named by its case: no parameter printed as raw bytes
# ("GetParam() = 48-byte object <00-E6 ...>"), so each line of a run says which case it is.
# usage: check_test_names.sh CTEST BUILD_DIR
set -u
ctest=$1 dir=$2
names=$("$ctest" -N --test-dir "$dir" | sed -n 's/^ *Test *#[0-9]*: //p')
[ -n "$names" ] || { echo "ctest lists no tests in $dir"; exit 1; }
bad=$(grep -E 'GetParam\(\)|byte object' <<<"$names")
if [ -n "$bad" ]; then
  echo "tests named by their parameters' bytes:"; head -n 5 <<<"$bad" | cut -c1-160; exit 1
fi
echo "ok: $(wc -l <<<"$names") test names, none with a parameter's bytes"
