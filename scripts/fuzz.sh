#!/usr/bin/env bash
# Builds one libFuzzer target and runs it at low priority from its seed corpus:
#   scripts/fuzz.sh TARGET [SECONDS [WORKERS [LIBFUZZER OPTION...]]]
# TARGET is saved_games, top_ten, saved_games_reader, top_ten_reader or recording_reader. New
# inputs go to build/fuzz/found/TARGET, crash inputs and the workers' logs to
# build/fuzz/runs/TARGET.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: scripts/fuzz.sh TARGET [SECONDS [WORKERS [OPTION...]]]}
seconds=${2:-900}
workers=${3:-4}
shift $(($# < 3 ? $# : 3))
if [ ! -d "tests/fuzz/corpus/$target" ]; then
  echo "No such target: $target" >&2
  exit 2
fi
source scripts/setup.sh
kelmo_setup "${KELMO_BUILD_PACKAGES[@]}" "${KELMO_FUZZ_PACKAGES[@]}"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELMO_FUZZ=ON >/dev/null
cmake --build build/fuzz -j4 --target "kelmo_fuzz_$target"
root=$PWD
mkdir -p "build/fuzz/found/$target" "build/fuzz/runs/$target"
cd "build/fuzz/runs/$target"
exec nice -n 19 "$root/build/fuzz/fuzz/kelmo_fuzz_$target" -workers="$workers" -jobs="$workers" \
  -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix=./ "$@" \
  "$root/build/fuzz/found/$target" "$root/tests/fuzz/corpus/$target"
