#!/usr/bin/env bash
# The line entry's blinking cursor on a real (virtual) X server: each blink's few pixel rows
# reach the screen, after the window was hidden and shown again too, and so does a whole
# redraw of the window; the game's clock keeps to the wall clock throughout.
# usage: run_entry_test.sh PROBE X11_CLOSE
# Exits 77 (skipped) when Xvfb, xdotool or xwd is missing.
set -uo pipefail
probe=$1 x11_close=$2

source "$(dirname "$0")/xvfb.sh"

"$probe" entry "$work" >"$work/app.log" 2>&1 &
app_pid=$!
find_window
within 10 test -s "$work/ready" || fail "the probe did not show its picture"
started=$(date +%s.%N)

# Screenshots until one shows the picture with the cursor $2 at scale $1; the cursor blinks
# 4.4 times a second, so each state comes within a few tries.
expect_cursor() {
  until_checked "-id $window" 0.03 "$1" "Name: " "$2" ||
    fail "the window never shows the cursor $2 at scale $1"
}

for round in 1 2; do
  expect_cursor 1 on
  expect_cursor 1 off
done
# Hidden a while and shown again: the picture is back, the cursor blinking on.
xdotool windowunmap --sync "$window"
sleep 1.5
xdotool windowmap --sync "$window"
expect_cursor 1 on
expect_cursor 1 off
# A new size: the whole picture drawn again, and the blinks after it.
xdotool windowmove --sync "$window" 0 0
xdotool windowsize --sync "$window" 1280 960
expect_cursor 2 on
expect_cursor 2 off

xdotool type --delay 60 kelmo
xdotool key Return
ended=$(date +%s.%N)
within 10 test -s "$work/line" || fail "the probe did not get the line"
read -r line modelled <"$work/line"
[ "$line" = kelmo ] || fail "the probe read \"$line\", not kelmo"
# The game's clock followed the wall clock all along, while hidden too.
wall=$(awk -v a="$started" -v b="$ended" 'BEGIN { printf "%.2f", b - a }')
awk -v m="$modelled" -v w="$wall" 'BEGIN { d = m - w; exit !(d > -0.5 && d < 0.5) }' ||
  fail "the entry took $modelled modelled seconds, against about $wall on the wall clock"

"$x11_close" "$window" || fail "cannot ask the window to close"
within 10 eval '! kill -0 $app_pid' || fail "the probe did not end when its window was closed"
wait "$app_pid" || fail "the probe ended with status $?"
app_pid=
echo "PASS"
