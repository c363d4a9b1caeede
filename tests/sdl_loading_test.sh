#!/usr/bin/env bash
# SDL is loaded only when a window is wanted, as the dynamic loader itself tells (LD_DEBUG):
# never by a headless replay of any stored recording, its --screenshot, --version or --help;
# by a start that wants a window, even on a display that is not there. Where SDL cannot be
# loaded (a file named as its library that is none, a library without SDL's functions) the
# start fails with one line that says why, as it does when SDL finds no display.
# usage: sdl_loading_test.sh KELMO RECORDINGS_DIR NOT_SDL_DIR
set -u
kelmo=$(realpath "$1")
recordings=$(realpath "$2")
not_sdl=$(realpath "$3")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
failed=0
fail() { echo "FAIL: $*"; failed=1; }
display=4711
while [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done

# Runs the program with arguments "$@" in a fresh data directory; leaves status, err.txt and
# in loaded the libraries it loaded, at its start and later.
run() {
  rm -rf data loader.* && mkdir data
  (cd data && env -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u XDG_RUNTIME_DIR LD_DEBUG=files \
     LD_DEBUG_OUTPUT="$dir/loader" timeout 20 "$kelmo" "$@" >/dev/null 2>"$dir/err.txt")
  status=$?
  loaded=$(sed -n 's/.*file=\([^ ]*\) \[0\]; *\(needed\|dynamically loaded\) by .*/\1/p' loader.* |
           sort -u | tr '\n' ' ')
}

for recording in "$recordings"/*.rec; do
  run --replay "$recording" --headless
  [ "$status" -eq 0 ] || fail "${recording##*/} headless: status $status: $(cat err.txt)"
  case " $loaded" in *" libSDL2"*) fail "${recording##*/} headless loaded SDL" ;; esac
done
for line in --version --help "--replay $recordings/won_level.v2.rec --headless --screenshot $dir/last.png"; do
  # shellcheck disable=SC2086
  run $line
  [ "$status" -eq 0 ] || fail "$line: status $status"
  case " $loaded" in *" libSDL2"*) fail "$line loaded SDL" ;; esac
done
[ -s last.png ] || fail "--screenshot saved no picture"
[ $failed -eq 0 ] &&
  echo "ok: SDL not loaded by the headless replays, a --screenshot, --version and --help: $loaded"

DISPLAY=:$display SDL_VIDEODRIVER=x11 run
if [ "$status" -ne 1 ]; then
  fail "a window on :$display: status $status"
elif [[ " $loaded" != *" libSDL2-2.0.so.0 "* ]]; then
  fail "a window on :$display did not load SDL: $loaded"
else
  echo "ok, a window wanted: SDL loaded; $(cat err.txt)"
fi

# SDL's library, as the loader searches for it, found as each of these.
mkdir -p empty && : >empty/libSDL2-2.0.so.0
cases=(
  "empty|$dir/empty/libSDL2-2.0.so.0: file too short"
  "$not_sdl|$not_sdl/libSDL2-2.0.so.0: undefined symbol: SDL_CloseAudioDevice"
)
for case in "${cases[@]}"; do
  found=${case%%|*} reason=${case#*|}
  [ "${found:0:1}" = / ] || found=$dir/$found
  DISPLAY=:$display LD_LIBRARY_PATH=$found run
  expected="kelmo: cannot open a window on the display :$display: $reason"
  if [ "$status" -eq 1 ] && [ "$(cat err.txt)" = "$expected" ]; then
    echo "ok: $(cat err.txt)"
  else
    fail "SDL found in $found: status $status, expected 1 and \"$expected\":$(printf '\n'; cat err.txt)"
  fi
done
exit $failed
