#!/usr/bin/env bash
# Started where no display can be opened, the game says so in one line and fails: with SDL
# choosing its video driver itself and with X11 asked for by name, and without
# XDG_RUNTIME_DIR, about which the window system's libraries would complain first.
set -u
kelmo=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
for driver in "" x11; do
  env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER \
    ${driver:+SDL_VIDEODRIVER=$driver} timeout 20 "$kelmo" >out.txt 2>err.txt
  status=$?
  what="video driver ${driver:-chosen by SDL}"
  if [ "$status" -eq 0 ] || [ "$status" -eq 124 ]; then
    echo "$what: expected a failure, got exit status $status"; exit 1
  fi
  lines=$(wc -l <err.txt)
  if [ "$lines" -ne 1 ] || ! grep -q '^kelmo: ' err.txt; then
    echo "$what: expected one line on standard error, got:"; cat err.txt; exit 1
  fi
  if [ -s out.txt ]; then echo "$what: nothing belongs on standard output:"; cat out.txt; exit 1; fi
  echo "ok, $what: $(cat err.txt)"
done
