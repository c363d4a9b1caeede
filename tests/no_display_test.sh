#!/usr/bin/env bash
# Started where no display can be opened, the game says so in one line and fails.
set -u
kelmo=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 timeout 20 "$kelmo" >out.txt 2>err.txt
status=$?
if [ "$status" -eq 0 ] || [ "$status" -eq 124 ]; then
  echo "expected a failure, got exit status $status"; exit 1
fi
lines=$(wc -l <err.txt)
if [ "$lines" -ne 1 ] || ! grep -q '^kelmo: ' err.txt; then
  echo "expected one line on standard error, got:"; cat err.txt; exit 1
fi
if [ -s out.txt ]; then echo "nothing belongs on standard output:"; cat out.txt; exit 1; fi
echo "ok: $(cat err.txt)"
