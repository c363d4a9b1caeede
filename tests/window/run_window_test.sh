#!/usr/bin/env bash
# The window back end on a real (virtual) X server: real key events in, screenshots out.
# usage: run_window_test.sh PROBE XWD_TEXT X11_CLOSE
# Exits 77 (skipped) when Xvfb, xdotool or xwd is missing.
set -uo pipefail
probe=$1 xwd_text=$2 x11_close=$3

source "$(dirname "$0")/xvfb.sh"

"$probe" run "$work" 9 >"$work/app.log" 2>&1 &
app_pid=$!

find_window

# KP_Begin is the keypad's centre key with Num Lock off; for KP_5 xdotool turns Num Lock on.
xdotool key --delay 60 x shift+a Up KP_Begin F1 Tab Home F12 KP_5
within 10 test -s "$work/ready" || fail "the probe did not see nine keys"
echo="x A 0,72 0,76 0,59 9 0,71 0,134 5"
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
within 10 eval '! kill -0 $app_pid' || fail "the probe did not end when its window was closed"
wait "$app_pid"
status=$?
app_pid=
[ "$status" -eq 0 ] || fail "the probe ended with status $status after its window was closed"
echo "PASS"
