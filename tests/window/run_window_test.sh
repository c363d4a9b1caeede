#!/usr/bin/env bash
# The window back end on a real (virtual) X server: real key events in, screenshots out.
# usage: run_window_test.sh PROBE XWD_TEXT X11_CLOSE
# Exits 77 (skipped) when Xvfb, xdotool or xwd is missing.
set -uo pipefail
probe=$1 xwd_text=$2 x11_close=$3

source "$(dirname "$0")/xvfb.sh"

# Every top-level window that comes and goes, from before the probe starts.
"$probe" watch >"$work/x11.log" 2>&1 &
within 10 grep -qx ready "$work/x11.log" || fail "the window watcher did not start"

# No sound device: ALSA's default device names a card that is not there.
printf 'pcm.!default {\n  type hw\n  card nosuchcard\n}\n' >"$work/asound.conf"
SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH="$work/asound.conf" "$probe" run "$work" 9 \
  >"$work/app.log" 2>&1 &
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
  echo "checking the window at scale $1"
  until_checked "-id $window" 0.1 "$1" "$echo" ||
    fail "the window does not show the picture at scale $1"
}

check_scale 1
"$xwd_text" "$work/shot.xwd" >"$work/text.txt" || fail "kelmo_xwd_text failed"
grep -q '^KELMO WINDOW TEST *$' "$work/text.txt" || fail "kelmo_xwd_text does not read row 3"

# The window opened once: one window created and mapped, the one found, never taken down.
echo "one window, with its icon"
windows=$(grep -c '^create ' "$work/x11.log") maps=$(grep -c '^map ' "$work/x11.log")
[ "$windows" -eq 1 ] && [ "$maps" -eq 1 ] &&
  grep -qx "map $(printf '0x%x' "$window") KELMO" "$work/x11.log" ||
  { cat "$work/x11.log"; fail "$windows windows created and $maps mapped, not the one window"; }
"$probe" icon "$window" || fail "the window has not the game's icon"

# The window system keeps nothing of a covered window: uncovered, it is drawn again whole.
echo "a window over it and gone"
"$probe" cover || fail "cannot cover the screen"
check_scale 1

# The window's place and size on the screen: "X Y WIDTH HEIGHT".
geometry() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$window")"
  echo "$X $Y $WIDTH $HEIGHT"
}
# Waits for the window to have geometry $1.
expect_geometry() {
  wanted=$1
  within 10 eval '[ "$(geometry)" = "$wanted" ]' ||
    fail "the window is at \"$(geometry)\", expected \"$wanted\""
}

# Without a window manager nothing keeps the window on the screen: move it to the corner.
xdotool windowmove --sync "$window" 0 0
xdotool windowsize --sync "$window" 1280 960
check_scale 2
# A size that leaves black borders: the picture stays centred at scale 2.
xdotool windowsize --sync "$window" 1500 1100
check_scale 2

# The pointer is hidden over the picture, and only there.
echo "the pointer"
xdotool mousemove --sync 1550 1150
[ "$("$probe" cursor)" = shown ] || fail "the pointer is not seen outside the window"
xdotool mousemove --sync 700 500
[ "$("$probe" cursor)" = hidden ] || fail "the pointer is seen over the picture"

# Full screen without a window manager: the window covers the screen by itself, the picture
# whole and centred at the largest whole scale, black around it; the second toggle brings
# the window back where it was, at its old size. Neither toggle reaches the game.
check_screen() {
  until_checked -root 0.1 "$1" "$echo" ||
    fail "the screen does not show the picture whole and centred at scale $1"
}
for toggle in F11 alt+Return; do
  echo "$toggle: full screen"
  xdotool key "$toggle"
  expect_geometry "0 0 1600 1200"
  check_screen 2
  echo "$toggle: the window again"
  xdotool key "$toggle"
  expect_geometry "0 0 1500 1100"
  check_scale 2
done
xdotool key z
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
# Without a sound device it played silently and said so in one line.
[ "$(wc -l <"$work/app.log")" -eq 1 ] && grep -q silent "$work/app.log" ||
  fail "not one line about the missing sound device"
echo "PASS"
