#!/usr/bin/env bash
# The window back end on a real (virtual) X server: real key events in, screenshots out.
# usage: run_window_test.sh PROBE XWD_TEXT X11_CLOSE
# Exits 77 (skipped) when Xvfb, xdotool or xwd is missing.
set -uo pipefail
probe=$1 xwd_text=$2 x11_close=$3

for tool in Xvfb xdotool xwd; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (Debian packages xvfb, xdotool, x11-apps)"
    exit 77
  fi
done

work=$(mktemp -d)
xvfb_pid= probe_pid=
cleanup() {
  [ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  if [ -s "$work/probe.log" ]; then
    echo "--- probe output"; cat "$work/probe.log"
  fi
  exit 1
}

# Waits up to $1 seconds for the command after it to succeed.
within() {
  local seconds=$1; shift
  local tries=$((seconds * 10))
  while ! "$@" 2>/dev/null; do
    tries=$((tries - 1))
    [ "$tries" -le 0 ] && return 1
    sleep 0.1
  done
}

# The server picks a free display itself and tells its number.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
within 10 test -s "$work/display" || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
export DISPLAY=:$(head -n1 "$work/display")

SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$probe" run "$work" 4 >"$work/probe.log" 2>&1 &
probe_pid=$!

window=$(timeout 10 xdotool search --sync --name '^KELMO$' | head -n1)
[ -n "$window" ] || fail "no window titled KELMO"
within 10 xdotool windowfocus --sync "$window" || fail "cannot focus the window"

xdotool key --delay 60 x shift+a Up KP_5
within 10 test -s "$work/ready" || fail "the probe did not see four keys"
echo="x A 0,72 0,76"
got=$(cat "$work/ready")
[ "$got" = "$echo" ] || fail "the probe read \"$got\", expected \"$echo\""

# Checks the window at scale $1 until it shows the picture (presenting may lag a resize).
check_scale() {
  local scale=$1 tries=50
  echo "checking the window at scale $scale"
  until xwd -id "$window" -silent >"$work/shot.xwd" 2>/dev/null &&
        "$probe" check "$work/shot.xwd" "$scale" "$echo" >"$work/check.log" 2>&1; do
    tries=$((tries - 1))
    if [ "$tries" -le 0 ]; then
      cat "$work/check.log"
      fail "the window does not show the picture at scale $scale"
    fi
    sleep 0.1
  done
  cat "$work/check.log"
}

check_scale 1
"$xwd_text" "$work/shot.xwd" >"$work/text.txt" || fail "kelmo_xwd_text failed"
grep -q '^KELMO WINDOW TEST *$' "$work/text.txt" || fail "kelmo_xwd_text does not read row 3"

# Without a window manager nothing keeps the window on the screen: move it to the corner.
xdotool windowmove --sync "$window" 0 0
xdotool windowsize --sync "$window" 1280 960
check_scale 2
# A size that leaves black borders: the picture stays centred at scale 2.
xdotool windowsize --sync "$window" 1500 1100
check_scale 2

# The full-screen toggles do not reach the game. (Without a window manager the toggle
# itself is not carried out as a player sees it, so the picture is not checked after it.)
xdotool key --delay 60 F11 F11 alt+Return alt+Return z
within 10 grep -qx z "$work/keys" || fail "the probe did not see the key after the toggles"
keys=$(tr '\n' ' ' <"$work/keys")
[ "$keys" = "$echo z " ] || fail "the probe read \"$keys\", expected \"$echo z \""

# Closing the window ends the program at once, with status 0.
"$x11_close" "$window" || fail "cannot ask the window to close"
within 10 eval '! kill -0 $probe_pid' || fail "the probe did not end when its window was closed"
wait "$probe_pid"
status=$?
probe_pid=
[ "$status" -eq 0 ] || fail "the probe ended with status $status after its window was closed"
echo "PASS"
